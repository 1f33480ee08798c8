#pragma once

#include <QString>
#include <stdexcept>

namespace zevra {

// Input quoted in a message: at most `limit` characters, then "…", with
// unprintable ones (NUL, controls) as U+FFFD, so that long or hostile input
// leaves the message readable.
inline QString shownInput(const QString &text, int limit = 40)
{
    QString out;
    for (const QChar c : text.left(limit))
        out += c.isPrint() || c.isSurrogate() ? c : QChar(0xFFFD);
    return text.size() > limit ? out + QChar(0x2026) : out;
}

// What the program says when memory runs out (std::bad_alloc), in the windows
// and on the command line alike.
inline QString outOfMemoryText()
{
    return QStringLiteral("Бракує пам'яті, тож дію не виконано до кінця. Закрийте інші програми або зменште обсяг даних і повторіть.");
}

// The one exception type our code throws for anything a user should read.
// The text is Ukrainian and complete; `detail` carries the engine's own words
// and code, never a password or other secret: a message box keeps them behind
// its "Показати подробиці…", the command line prints them with --verbose.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, const QString &detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}

    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }
    // The message with the engine's text beneath it, for a log that keeps both.
    QString fullText() const { return m_detail.isEmpty() ? m_message : m_message + QStringLiteral("\n\n") + m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// A failure reported by the database engine (or our reading of its answer).
class DatabaseError : public Error
{
public:
    enum class Kind { Other, Connection, Busy, Conflict, Constraint, Schema };
    DatabaseError(const QString &message, const QString &detail = {}, Kind kind = Kind::Other)
        : Error(message, detail), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A value a field cannot take: typed text that is no date, hours out of range...
class ValidationError : public Error
{
public:
    using Error::Error;
};

// Ends the current operation without a message (a refusal that has already
// told the user why, or a user's own cancel). The error handler swallows it.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "operation aborted"; }
};

} // namespace zevra
