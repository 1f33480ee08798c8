#pragma once

#include <QByteArray>
#include <QString>

namespace zevra::reports::pdf {

// A number as a PDF writes it: at most two decimals, no trailing zeros, then a space.
void appendNumber(QByteArray &out, double value);
// The same into a buffer with room for `mostNumberChars`; returns the end of what it wrote.
inline constexpr int mostNumberChars = 24;
char *writeNumber(char *at, double value);
// A glyph or a code as four hexadecimal digits.
void appendHex4(QByteArray &out, quint32 value);
char *writeHex4(char *at, quint32 value);
// A text string: UTF-16 with its byte-order mark, in hexadecimal ("<FEFF...>").
QByteArray textString(const QString &text);
// A name ("/Name"), the characters outside a name's own written as #XX.
QByteArray name(const QByteArray &name);

} // namespace zevra::reports::pdf
