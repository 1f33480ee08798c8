#include "data/SqliteFailures.h"

#include "data/AbsenceRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace zevra::data {

namespace {

using Kind = EngineFailure::Kind;

bool containsAny(const QString &text, std::initializer_list<QStringView> words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView word) { return text.contains(word); });
}

} // namespace

EngineFailure classifySqliteError(const EngineMessage &message, const QString &table)
{
    const QString &text = message.text;
    const QString &lower = message.lower;
    if (text.contains(u"zevra_month_closed"))
        return {Kind::ClosedMonth, {}, text};
    if (AbsenceRules::isRefusal(text))
        return {Kind::AbsenceRule, {}, text};
    // SQLITE_NOMEM: the program's own memory.
    if (message.code == u"7")
        return {Kind::OutOfMemory};
    static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: (\\w+)\\.(\\w+)"));
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (\\w+)"));
    static const QRegularExpression notNull(QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)"));
    static const QRegularExpression noTable(QStringLiteral("no such table: (?:\\w+\\.)?(\\w+)"));
    static const QRegularExpression noColumn(QStringLiteral("no such column: ([\\w.]+)"));
    if (auto m = unique.match(text); m.hasMatch())
        return {Kind::Duplicate, m.captured(1)};
    if (lower.contains(u"primary key must be unique"))
        return {Kind::Duplicate, table};
    if (lower.contains(u"foreign key constraint failed"))
        return {Kind::StillUsed};
    if (auto m = check.match(text); m.hasMatch())
        return {Kind::Check, {}, m.captured(1)};
    if (auto m = notNull.match(text); m.hasMatch())
        return {Kind::Missing, m.captured(1), m.captured(2)};
    if (lower.contains(u"datatype mismatch"))
        return {Kind::NotAnInteger};
    if (auto m = noTable.match(text); m.hasMatch())
        return {Kind::NoTable, {}, m.captured(1)};
    if (auto m = noColumn.match(text); m.hasMatch())
        return {Kind::NoColumn, {}, m.captured(1)};
    if (containsAny(lower, {u"database is locked", u"database table is locked", u"busy"}))
        return {Kind::Busy};
    if (containsAny(lower, {u"file is not a database", u"malformed", u"file is encrypted"}))
        return {Kind::NotADatabase};
    if (containsAny(lower, {u"readonly database", u"read-only"}))
        return {Kind::ReadOnly};
    if (lower.contains(u"database or disk is full"))
        return {Kind::DiskFull};
    if (containsAny(lower, {u"unable to open", u"disk i/o error"}))
        return {Kind::FileUnusable};
    return {Kind::Unknown};
}

} // namespace zevra::data
