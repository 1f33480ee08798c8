#include "data/PostgresFailures.h"

#include "data/AbsenceRules.h"
#include "data/Schema.h"

#include <QRegularExpression>
#include <optional>

namespace zevra::data {

namespace {

using Kind = EngineFailure::Kind;

// The one column of a table whose numbers the schema narrows, or null: what a
// number past PostgreSQL's smallint there was meant for.
const SchemaColumn *rangedColumnOf(const QString &table)
{
    const SchemaTable *known = Schema::findTable(table);
    const SchemaColumn *found = nullptr;
    for (const SchemaColumn &column : known ? known->columns : std::span<const SchemaColumn>())
        if (column.hasRange()) {
            if (found)
                return nullptr;
            found = &column;
        }
    return found;
}

bool isServerGoingAway(const QString &code) { return code == u"57P01" || code == u"57P02" || code == u"57P03"; }

// The integrity constraints, by the class 23 code and the constraint the words name.
std::optional<EngineFailure> integrityFailure(const EngineMessage &message, const QString &table)
{
    static const QRegularExpression constraintName(QStringLiteral("constraint \"([^\"]+)\""));
    const QString constraint = constraintName.match(message.text).captured(1);
    const QString &code = message.code;
    if (code == u"23505")
        return EngineFailure{Kind::Duplicate, constraint.section(u'_', 0, 0), {}};
    if (code == u"23503")
        return EngineFailure{Kind::StillUsed, {}, {}};
    if (code == u"23514")
        return EngineFailure{Kind::Check, {}, constraint};
    if (code == u"23502") {
        static const QRegularExpression column(QStringLiteral("column \"([^\"]+)\"(?: of relation \"([^\"]+)\")?"));
        const auto m = column.match(message.text);
        return EngineFailure{Kind::Missing, m.captured(2).isEmpty() ? table : m.captured(2), m.captured(1)};
    }
    return std::nullopt;
}

// The values a column cannot take, class 22.
std::optional<EngineFailure> valueFailure(const EngineMessage &message, const QString &table)
{
    const QString &code = message.code;
    if (code == u"22001") {
        static const QRegularExpression limit(QStringLiteral("character varying\\((\\d+)\\)"));
        return EngineFailure{Kind::TextTooLong, {}, limit.match(message.text).captured(1)};
    }
    // A number beyond what a narrowed column's smallint holds: told as SQLite's range check tells it.
    if (code == u"22003" && message.lower.contains(u"smallint"))
        if (const SchemaColumn *column = rangedColumnOf(table))
            return EngineFailure{Kind::OutOfRange, {}, {}, column};
    if (code == u"22003" || code == u"22P02" || code == u"22007" || code == u"22008")
        return EngineFailure{Kind::UnfitValue};
    return std::nullopt;
}

} // namespace

EngineFailure classifyPostgresError(const EngineMessage &message, bool broken, const QString &table)
{
    const QString &code = message.code;
    const QString &lower = message.lower;
    if (broken || code.startsWith(u"08") || isServerGoingAway(code))
        return {Kind::LostConnection};
    if (message.text.contains(u"zevra_month_closed"))
        return {Kind::ClosedMonth, {}, message.text};
    if (AbsenceRules::isRefusal(message.text))
        return {Kind::AbsenceRule, {}, message.text};
    if (auto failure = integrityFailure(message, table))
        return *failure;
    if (auto failure = valueFailure(message, table))
        return *failure;
    if (code == u"42P01") {
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\""));
        return {Kind::NoTable, {}, relation.match(message.text).captured(1)};
    }
    if (code == u"42703")
        return {Kind::NoColumn};
    if (code.startsWith(u"57P") || lower.contains(u"server closed the connection") || lower.contains(u"no connection to the server")
        || (lower.contains(u"connection") && lower.contains(u"refused")))
        return {Kind::LostConnection};
    if (code == u"53200")
        return {Kind::OutOfMemory};
    if (code == u"53100")
        return {Kind::ServerDiskFull};
    if (code == u"40001" || code == u"40P01" || code == u"55P03")
        return {Kind::Busy};
    return {Kind::Unknown};
}

} // namespace zevra::data
