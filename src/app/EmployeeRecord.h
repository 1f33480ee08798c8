#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "data/PreparedStatement.h"

namespace zevra::data { class Database; }

namespace zevra::app {

struct UnitDetails;

// The employee's HR record: from each row's date the unit, the position and the
// working schedule hold until the employee's next row, so that a month gone by
// is reckoned with where the employee was then. These are the one place the
// windows, the command line and the reports ask it.

// The working schedule of a row; an empty value in the table reads as the full
// week's: eight hours, Monday to Friday, the whole rate.
struct WorkSchedule
{
    static constexpr double fullDayHours = 8.0;
    static inline const QString fullWeek = QStringLiteral("12345");

    double dayHours = fullDayHours;
    // The days of the week worked, as digits 1 (Monday) to 7 (Sunday).
    QString weekDays = fullWeek;
    // The share of a full rate: 1, or 0.5 for half-time.
    double share = 1.0;

    bool worksOn(const QDate &day) const { return weekDays.contains(QChar(u'0' + day.dayOfWeek())); }
    // The hours of a working day, the share applied.
    double hoursOfDay() const { return dayHours * share; }
};

struct EmployeeRecordRow
{
    int tabN = 0;
    QDate from;
    QString unit;
    QString position;
    WorkSchedule schedule;
};

// The row in force on `day`, none before the employee's first row.
std::optional<EmployeeRecordRow> recordOn(data::Database &database, int tabN, const QDate &day);
// The unit the employee was in on `day`; empty where no row says.
QString unitOn(data::Database &database, int tabN, const QDate &day);
// The employees a unit covers on `day`, with the units under it: those whose
// row in force that day names one of them, hired by then and not dismissed
// before; by personnel number. An empty code covers nobody (see everyone()).
QList<int> employeesCovered(data::Database &database, const QString &unit, const QDate &day);
// The employees a unit covers on any day of [first, last], by personnel number:
// a report of a month lists everyone who was in the unit for part of it.
QList<int> employeesCoveredDuring(data::Database &database, const QString &unit, const QDate &first, const QDate &last);

// The same as an SQL condition on `column` (a personnel number), for a
// statement that lists employees: "column IN (…)" with its values, to be
// bound in order where the condition stands.
struct SqlCondition
{
    QString sql;
    QVariantList values;
};
// The units under the one named: covered by it too, or each on its own.
enum class UnitsBelow { Included, LeftOut };
SqlCondition coveredCondition(const QString &column, const QString &unit, const QDate &first, const QDate &last,
                              UnitsBelow below = UnitsBelow::Included);
// Those whom no unit covers on any day of [first, last]: no row in force names one.
SqlCondition inNoUnitCondition(const QString &column, const QDate &first, const QDate &last);

// The days of [first, last] each employee was in the unit or one under it,
// from the first such day to the last, for those it covers in the period.
struct DaySpan
{
    QDate first;
    QDate last;
};
QHash<qint64, DaySpan> daysInUnit(data::Database &database, const QString &unit, const QDate &first, const QDate &last,
                                  UnitsBelow below = UnitsBelow::Included);

// Refuses (ValidationError) a row without a date, with a unit the book lacks
// or closed by that date, hours of a day outside 0–24, days of the week that
// are not digits 1–7 each once, a share outside (0, 1].
void checkRecordPost(data::Database &database, const EmployeeRecordRow &row);
// The same with the unit looked up by the caller (an import of many rows keeps
// the units it has read), refusing as existingUnit does for a code the book lacks.
void checkRecordPost(const EmployeeRecordRow &row, const std::function<UnitDetails(const QString &code)> &existingUnitOf);

// The employee's sex: "ч" or "ж", empty where not given.
QString sexOf(data::Database &database, int tabN);
// Refuses anything but "ч", "ж" or empty (ValidationError), case aside; gives the stored form.
QString checkedSex(const QString &typed);
void setSex(data::Database &database, int tabN, const QString &sex);

// Many employees' sex written in one go (an import): the right asked once, the
// statement prepared once (preparing it compiles the change log's triggers).
// Declared before the caller's Transaction guard, as every PreparedStatement.
class SexWriter
{
public:
    explicit SexWriter(data::Database &database);
    void set(int tabN, const QString &sex);

private:
    data::PreparedStatement m_statement;
};

} // namespace zevra::app
