#include "app/EmployeeRecord.h"

#include "data/Access.h"

#include "app/Units.h"
#include "data/Dialect.h"
#include "base/Errors.h"
#include "data/Database.h"
#include "dates/DateFormat.h"

#include <QSqlQuery>
#include <QSet>

namespace zevra::app {

namespace {

QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }

QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// The stored schedule, an empty value read as the full week's.
WorkSchedule scheduleOf(const QVariant &hours, const QVariant &days, const QVariant &share)
{
    WorkSchedule schedule;
    if (!hours.isNull())
        schedule.dayHours = hours.toDouble();
    if (!days.isNull() && !days.toString().trimmed().isEmpty())
        schedule.weekDays = days.toString().trimmed();
    if (!share.isNull())
        schedule.share = share.toDouble();
    return schedule;
}

} // namespace

std::optional<EmployeeRecordRow> recordOn(data::Database &database, int tabN, const QDate &day)
{
    // Dates compare as stored: before the next day's first moment, whatever time a row carries.
    QSqlQuery q = database.exec(QStringLiteral("SELECT %1, rec_unit, rec_position, rec_day_hours, rec_week_days, rec_share "
                                               "FROM employee_record WHERE rec_tab_N = ? AND rec_from < ? ORDER BY rec_from DESC LIMIT 1")
                                    .arg(database.dialect().selectColumn(QStringLiteral("rec_from"), data::FieldType::DateTime)),
                                {tabN, isoDate(day.addDays(1))});
    if (!q.next())
        return std::nullopt;
    return EmployeeRecordRow{tabN, storedDate(q.value(0)), q.value(1).toString(), q.value(2).toString().trimmed(),
                             scheduleOf(q.value(3), q.value(4), q.value(5))};
}

QString unitOn(data::Database &database, int tabN, const QDate &day)
{
    const std::optional<EmployeeRecordRow> row = recordOn(database, tabN, day);
    return row ? row->unit : QString();
}

namespace {

// A row is in force from its date until the employee's next row: it counts
// when it begins by the last day and no later row begins by the first.
const QString rowInForce = QStringLiteral("r.rec_from < ? AND NOT EXISTS (SELECT 1 FROM employee_record n WHERE n.rec_tab_N = r.rec_tab_N "
                                          "AND n.rec_from > r.rec_from AND n.rec_from < ?)");

} // namespace

SqlCondition coveredCondition(const QString &column, const QString &unit, const QDate &first, const QDate &last, UnitsBelow below)
{
    const bool tree = below == UnitsBelow::Included;
    return {column + QStringLiteral(" IN (") + (tree ? unitTreeSql() : QString())
                + QStringLiteral("SELECT r.rec_tab_N FROM employee_record r WHERE r.rec_unit %1 AND ")
                      .arg(tree ? QStringLiteral("IN (SELECT code FROM below)") : QStringLiteral("= ?"))
                + rowInForce + u')',
            {unit.trimmed(), isoDate(last.addDays(1)), isoDate(first.addDays(1))}};
}

SqlCondition inNoUnitCondition(const QString &column, const QDate &first, const QDate &last)
{
    return {column + QStringLiteral(" NOT IN (SELECT r.rec_tab_N FROM employee_record r WHERE r.rec_unit IS NOT NULL AND ") + rowInForce + u')',
            {isoDate(last.addDays(1)), isoDate(first.addDays(1))}};
}

QList<int> employeesCoveredDuring(data::Database &database, const QString &unit, const QDate &first, const QDate &last)
{
    if (unit.trimmed().isEmpty())
        return {};
    const SqlCondition covered = coveredCondition(QStringLiteral("w.tab_N"), unit, first, last);
    QSqlQuery q = database.exec(QStringLiteral("SELECT w.tab_N FROM works w WHERE ") + covered.sql
                                    + QStringLiteral(" AND (w.data_begin IS NULL OR w.data_begin < ?) AND (w.data_end IS NULL OR w.data_end >= ?) "
                                                     "ORDER BY w.tab_N"),
                                covered.values + QVariantList{isoDate(last.addDays(1)), isoDate(first)});
    QList<int> employees;
    while (q.next())
        employees << q.value(0).toInt();
    return employees;
}

QHash<qint64, DaySpan> daysInUnit(data::Database &database, const QString &unit, const QDate &first, const QDate &last, UnitsBelow below)
{
    QHash<qint64, DaySpan> spans;
    if (unit.trimmed().isEmpty())
        return spans;
    const QStringList units = below == UnitsBelow::Included ? unitAndBelow(database, unit) : QStringList{unit.trimmed()};
    const SqlCondition covered = coveredCondition(QStringLiteral("rec_tab_N"), unit, first, last, below);
    QSqlQuery q = database.exec(QStringLiteral("SELECT rec_tab_N, %1, rec_unit FROM employee_record WHERE ")
                                    .arg(database.dialect().selectColumn(QStringLiteral("rec_from"), data::FieldType::DateTime))
                                    + covered.sql + QStringLiteral(" ORDER BY rec_tab_N, rec_from"),
                                covered.values);
    struct Row { qint64 tabN; QDate from; QString unit; };
    QList<Row> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), storedDate(q.value(1)), q.value(2).toString()});
    // Each row holds until the employee's next one.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!units.contains(rows[i].unit))
            continue;
        const bool last_of_employee = i + 1 == rows.size() || rows[i + 1].tabN != rows[i].tabN;
        const QDate begin = qMax(rows[i].from, first);
        const QDate end = last_of_employee ? last : qMin(rows[i + 1].from.addDays(-1), last);
        if (begin > end)
            continue;
        auto span = spans.find(rows[i].tabN);
        if (span == spans.end())
            spans.insert(rows[i].tabN, {begin, end});
        else
            *span = {qMin(span->first, begin), qMax(span->last, end)};
    }
    return spans;
}

QList<int> employeesCovered(data::Database &database, const QString &unit, const QDate &day)
{
    return employeesCoveredDuring(database, unit, day, day);
}

void checkRecordPost(data::Database &database, const EmployeeRecordRow &row)
{
    checkRecordPost(row, [&database](const QString &code) { return existingUnit(database, code); });
}

void checkRecordPost(const EmployeeRecordRow &row, const std::function<UnitDetails(const QString &code)> &existingUnitOf)
{
    if (!row.from.isValid())
        throw ValidationError(QStringLiteral("Не вказано дату, з якої діє запис."));
    if (!row.unit.trimmed().isEmpty()) {
        const UnitDetails unit = existingUnitOf(row.unit);
        if (unit.closed.isValid() && unit.closed <= row.from)
            throw ValidationError(QStringLiteral("Підрозділ «%1» закрито з %2: працівника не можна записати до нього з %3.")
                                      .arg(unit.name, dates::shortDate(unit.closed), dates::shortDate(row.from)));
    }
    const WorkSchedule &s = row.schedule;
    if (!(s.dayHours > 0 && s.dayHours <= 24))
        throw ValidationError(QStringLiteral("Тривалість робочого дня має бути більше 0 і не більше 24 годин."));
    QSet<QChar> days;
    for (const QChar day : s.weekDays)
        if (day < u'1' || day > u'7' || days.contains(day))
            throw ValidationError(QStringLiteral("Робочі дні тижня записують цифрами від 1 (понеділок) до 7 (неділя), кожну один раз: "
                                                 "«%1» так не записано.").arg(shownInput(s.weekDays)));
        else
            days.insert(day);
    if (days.isEmpty())
        throw ValidationError(QStringLiteral("Не вказано робочих днів тижня: цифри від 1 (понеділок) до 7 (неділя), як-от 12345."));
    if (!(s.share > 0 && s.share <= 1))
        throw ValidationError(QStringLiteral("Частка ставки має бути більше 0 і не більше 1 (0,5 — пів ставки)."));
}

QString checkedSex(const QString &typed)
{
    const QString sex = typed.trimmed().toLower();
    if (sex.isEmpty() || sex == u"ч" || sex == u"ж")
        return sex;
    throw ValidationError(QStringLiteral("Стать записують літерою «ч» або «ж», а не «%1».").arg(shownInput(typed.trimmed())));
}

QString sexOf(data::Database &database, int tabN)
{
    QSqlQuery q = database.exec(QStringLiteral("SELECT person_sex FROM employee_person WHERE person_tab_N = ?"), {tabN});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void setSex(data::Database &database, int tabN, const QString &sex) { SexWriter(database).set(tabN, sex); }

SexWriter::SexWriter(data::Database &database)
    : m_statement(database,
                  QStringLiteral("INSERT INTO employee_person (person_tab_N, person_sex) VALUES (?, ?) "
                                 "ON CONFLICT (person_tab_N) DO UPDATE SET person_sex = excluded.person_sex"),
                  QStringLiteral("employee_person"))
{
    data::Access::require(database, data::Action::EditEmployees);
}

void SexWriter::set(int tabN, const QString &sex)
{
    const QString stored = checkedSex(sex);
    m_statement.exec({tabN, stored.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(stored)});
}

} // namespace zevra::app
