#pragma once

#include <QByteArray>
#include <QString>

namespace zevra::reports::pdf {

// A number as a PDF writes it: at most two decimals, no trailing zeros, then a space.
void appendNumber(QByteArray &out, double value);
// A glyph or a code as four hexadecimal digits.
void appendHex4(QByteArray &out, quint32 value);
// A text string: UTF-16 with its byte-order mark, in hexadecimal ("<FEFF...>").
QByteArray textString(const QString &text);
// A name ("/Name"), the characters outside a name's own written as #XX.
QByteArray name(const QByteArray &name);

} // namespace zevra::reports::pdf
