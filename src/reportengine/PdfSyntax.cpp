#include "reportengine/PdfSyntax.h"

#include <charconv>
#include <cmath>

namespace zevra::reports::pdf {

void appendNumber(QByteArray &out, double value)
{
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    out.append(digits, end - digits);
    const int fraction = int(hundredths % 100);
    if (fraction) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10)
            out += char('0' + fraction % 10);
    }
    out += ' ';
}

void appendHex4(QByteArray &out, quint32 value)
{
    static const char hex[] = "0123456789ABCDEF";
    const char digits[4] = {hex[(value >> 12) & 15], hex[(value >> 8) & 15], hex[(value >> 4) & 15], hex[value & 15]};
    out.append(digits, 4);
}

QByteArray textString(const QString &text)
{
    QByteArray out("<FEFF");
    for (QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray name(const QByteArray &name)
{
    QByteArray out("/");
    for (char c : name) {
        const auto u = uchar(c);
        if (u <= ' ' || u >= 127 || QByteArrayView("()<>[]{}/%#").contains(c))
            out += '#' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace zevra::reports::pdf
