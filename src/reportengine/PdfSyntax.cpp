#include "reportengine/PdfSyntax.h"

#include <charconv>
#include <cmath>

namespace zevra::reports::pdf {

char *writeNumber(char *at, double value)
{
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        *at++ = '-';
        hundredths = -hundredths;
    }
    at = std::to_chars(at, at + mostNumberChars - 5, hundredths / 100).ptr;
    const int fraction = int(hundredths % 100);
    if (fraction) {
        *at++ = '.';
        *at++ = char('0' + fraction / 10);
        if (fraction % 10)
            *at++ = char('0' + fraction % 10);
    }
    *at++ = ' ';
    return at;
}

void appendNumber(QByteArray &out, double value)
{
    char digits[mostNumberChars];
    out.append(digits, writeNumber(digits, value) - digits);
}

char *writeHex4(char *at, quint32 value)
{
    static const char hex[] = "0123456789ABCDEF";
    at[0] = hex[(value >> 12) & 15];
    at[1] = hex[(value >> 8) & 15];
    at[2] = hex[(value >> 4) & 15];
    at[3] = hex[value & 15];
    return at + 4;
}

void appendHex4(QByteArray &out, quint32 value)
{
    char digits[4];
    out.append(digits, writeHex4(digits, value) - digits);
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
