#include "reports/P5Reader.h"

#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/Dialect.h"
#include "data/ReportReading.h"
#include "data/SqlParameters.h"
#include "data/WorkCalendarData.h"

#include <QSqlQuery>

namespace zevra::reports {

namespace {

QDate dateOf(const QVariant &stored)
{
    return stored.isNull() ? QDate() : QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }

QString columnHeading(int group, const QString &name)
{
    if (group == calendar::otherAbsencesGroup)
        return QStringLiteral("інші");
    if (group >= calendar::firstAbsenceGroup && group < calendar::otherAbsencesGroup)
        return QString::number(group - calendar::firstAbsenceGroup + 1);
    return name;
}

QDate firstOf(int year, int month) { return QDate(year, month, 1); }

QString afterMonth(const QDate &first) { return isoDate(first.addMonths(1)); }

// Employed on a day of the month: hired before it ends, not dismissed before it begins.
const QString employedInMonth = QStringLiteral("(data_begin IS NULL OR data_begin < ?) AND (data_end IS NULL OR data_end >= ?)");

QString selectDate(const data::Database &database, const QString &column)
{
    return database.dialect().selectColumn(column, data::FieldType::DateTime);
}

QString reasonText(const QString &name, qint64 id) { return QStringLiteral("%1 (№ %2)").arg(name).arg(id); }

// The block's employees by their personnel numbers: a range where they lie
// close together, as the whole enterprise's do; else "IN (?, …)": a unit's
// lie far apart, and a range would read every employee's rows between the
// first and the last.
std::pair<QString, QVariantList> ofBlock(const QString &column, const QHash<qint64, qsizetype> &people, qint64 first, qint64 last)
{
    if (last - first < 2 * people.size())
        return {QStringLiteral("%1 BETWEEN ? AND ?").arg(column), {first, last}};
    QVariantList numbers;
    numbers.reserve(people.size());
    for (auto it = people.cbegin(); it != people.cend(); ++it)
        numbers << it.key();
    return {QStringLiteral("%1 IN (%2)").arg(column, data::valueMarks(numbers.size())), numbers};
}

} // namespace

P5Reader::P5Reader(data::Database &database, int year, int month, std::optional<qint64> employee, EmployeeScope scope)
    : m_database(database), m_employee(employee), m_scope(std::move(scope))
{
    m_form.first = firstOf(year, month);
    m_form.last = m_form.first.addDays(m_form.first.daysInMonth() - 1);
    m_form.compiled = QDate::currentDate();
    m_reading = std::make_unique<data::ReportReading>(database);
    readHeader();
    m_reading->endPiece();
}

P5Reader::~P5Reader() = default;

void P5Reader::readHeader()
{
    m_form.details = data::EnterpriseDetails::read(m_database);
    if (!m_scope.unitName.isEmpty()) {
        m_form.details.unit = m_scope.unitName;
        if (!m_scope.unitHead.isEmpty())
            m_form.details.unitHead = m_scope.unitHead;
    }
    m_calendar = data::loadWorkCalendar(m_database);
    for (QDate date = m_form.first; date <= m_form.last; date = date.addDays(1))
        m_days.push_back({date, m_calendar.plannedMinutes(date), m_calendar.isHoliday(date)});

    QSqlQuery groups = m_database.exec(QStringLiteral("SELECT group_id, group_name, group_counts FROM timesheet_group ORDER BY group_id"));
    while (groups.next()) {
        const int group = groups.value(0).toInt();
        const calendar::HoursCount counts = calendar::hoursCountOf(group, groups.value(2));
        m_countsOfGroup.insert(group, counts);
        if (counts != calendar::HoursCount::Absence)
            continue;
        m_columnOfGroup.insert(group, int(m_form.columns.size()));
        const QString name = groups.value(1).toString();
        const QString heading = columnHeading(group, name);
        // "1 Основна та додаткові відпустки": the name without the column's number that the heading shows.
        const QString title = name.startsWith(heading + u' ') ? name.mid(heading.size() + 1) : name;
        m_form.columns.push_back({group, heading, title});
    }

    QHash<QString, int> groupOfCode;
    QSqlQuery codeRows = m_database.exec(QStringLiteral("SELECT code_letter, code_name, code_group, code_digit FROM timesheet_code ORDER BY code_digit"));
    while (codeRows.next()) {
        groupOfCode.insert(codeRows.value(0).toString(), codeRows.value(2).toInt());
        m_codes.push_back({codeRows.value(0).toString(), codeRows.value(1).toString(), codeRows.value(3).toString()});
    }

    QSqlQuery reasonRows = m_database.exec(QStringLiteral("SELECT id_nevih, name_nevih, rc_code FROM reason "
                                                          "LEFT JOIN reason_code ON rc_id_nevih = id_nevih ORDER BY id_nevih"));
    while (reasonRows.next()) {
        const qint64 id = reasonRows.value(0).toLongLong();
        m_reasonNames.insert(id, reasonRows.value(1).toString());
        const QString code = reasonRows.value(2).toString();
        if (!code.isEmpty()) {
            const int group = groupOfCode.value(code, calendar::otherAbsencesGroup);
            m_reasons.insert(id, {code, group, m_countsOfGroup.value(group, calendar::hoursCountOf(group, {})), true});
        } else {
            m_reasons.insert(id, {});
        }
    }
}

QList<P5Timesheet::Employee> P5Reader::nextBlock()
{
    QList<P5Timesheet::Employee> block;
    if (m_done)
        return block;
    m_reading->beginPiece();
    QList<Person> people = readPeople();
    if (people.isEmpty()) {
        finish();
        return block;
    }
    m_numbered += int(people.size());
    m_lastTabN = people.back().row.tabN;
    readAbsences(people);
    readRecords(people);
    block.reserve(people.size());
    for (Person &p : people) {
        // By day, and on a day by the reasons' numbers, whatever order the engine returned.
        std::sort(p.absences.begin(), p.absences.end(),
                  [](const Absence &a, const Absence &b) { return a.date != b.date ? a.date < b.date : a.reason < b.reason; });
        reckon(p);
        block.push_back(std::move(p.row));
    }
    // One employee's form has no block after its one.
    if (m_employee || people.size() < blockEmployees)
        finish();
    else
        m_reading->endPiece();
    return block;
}

// The next employees employed in the month, by personnel number after the last block's.
QList<P5Reader::Person> P5Reader::readPeople()
{
    QVariantList values{afterMonth(m_form.first), isoDate(m_form.first)};
    QString narrowing;
    if (m_employee) {
        narrowing = QStringLiteral(" AND tab_N = ?");
        values << *m_employee;
    }
    if (m_lastTabN) {
        narrowing += QStringLiteral(" AND tab_N > ?");
        values << *m_lastTabN;
    }
    narrowing += m_scope.andOn(QStringLiteral("tab_N"));
    values << m_scope.values;
    QList<Person> people;
    QSqlQuery works = m_database.exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab, %1, %2 FROM works WHERE %3%4 ORDER BY tab_N LIMIT %5")
                                          .arg(selectDate(m_database, QStringLiteral("data_begin")), selectDate(m_database, QStringLiteral("data_end")),
                                               employedInMonth, narrowing)
                                          .arg(blockEmployees),
                                      values);
    while (works.next()) {
        Person p;
        p.row.number = m_numbered + int(people.size()) + 1;
        p.row.tabN = works.value(0).toLongLong();
        p.row.name = surnameAndInitials(works.value(1).toString(), works.value(2).toString(), works.value(3).toString());
        p.employment = {dateOf(works.value(4)), dateOf(works.value(5))};
        // On a unit's form, only the days the employee was in the unit.
        if (const auto in = m_scope.daysIn.constFind(p.row.tabN); in != m_scope.daysIn.cend()) {
            if (p.employment.first.isNull() || in->first > p.employment.first)
                p.employment.first = in->first;
            if (p.employment.last.isNull() || in->last < p.employment.last)
                p.employment.last = in->last;
        }
        people.push_back(std::move(p));
    }
    return people;
}

// The block's absences of the month by one statement, split here by employee.
void P5Reader::readAbsences(QList<Person> &people)
{
    QHash<qint64, qsizetype> personOf;
    for (qsizetype i = 0; i < people.size(); ++i)
        personOf.insert(people[i].row.tabN, i);
    const auto [block, numbers] = ofBlock(QStringLiteral("tabel_tab_N"), personOf, people.front().row.tabN, people.back().row.tabN);
    QSqlQuery rows = m_database.exec(QStringLiteral("SELECT tabel_tab_N, %1, tabel_id_nevih, tabel_hour FROM tabel WHERE %2 AND %3")
                                         .arg(selectDate(m_database, QStringLiteral("tabel_data")), block, data::DayPeriod::condition()),
                                     numbers + data::DayPeriod{m_form.first, m_form.last}.values());
    while (rows.next()) {
        const auto person = personOf.constFind(rows.value(0).toLongLong());
        if (person == personOf.cend())
            continue; // not employed in the month
        people[*person].absences.push_back({dateOf(rows.value(1)), rows.value(2).toLongLong(), calendar::minutesOfHours(rows.value(3).toDouble())});
    }
}

// The block's HR record up to the month's end and the sex, each by one statement.
void P5Reader::readRecords(QList<Person> &people)
{
    QHash<qint64, qsizetype> personOf;
    for (qsizetype i = 0; i < people.size(); ++i)
        personOf.insert(people[i].row.tabN, i);
    const auto [records, numbers] = ofBlock(QStringLiteral("rec_tab_N"), personOf, people.front().row.tabN, people.back().row.tabN);
    QSqlQuery rows = m_database.exec(QStringLiteral("SELECT rec_tab_N, %1, rec_position, rec_day_hours, rec_week_days, rec_share "
                                                    "FROM employee_record WHERE %2 AND rec_from < ? ORDER BY rec_tab_N, rec_from")
                                         .arg(selectDate(m_database, QStringLiteral("rec_from")), records),
                                     numbers + QVariantList{afterMonth(m_form.first)});
    while (rows.next()) {
        const auto person = personOf.constFind(rows.value(0).toLongLong());
        if (person == personOf.cend())
            continue;
        RecordRow row{dateOf(rows.value(1)), rows.value(2).toString().trimmed(), {}};
        if (!rows.value(3).isNull())
            row.schedule.dayMinutes = calendar::minutesOfHours(rows.value(3).toDouble());
        row.schedule.weekDays = rows.value(4).toString().trimmed();
        if (!rows.value(5).isNull() && rows.value(5).toDouble() > 0)
            row.schedule.share = rows.value(5).toDouble();
        people[*person].record.push_back(row);
    }
    const auto [persons, same] = ofBlock(QStringLiteral("person_tab_N"), personOf, people.front().row.tabN, people.back().row.tabN);
    QSqlQuery sexes = m_database.exec(QStringLiteral("SELECT person_tab_N, person_sex FROM employee_person WHERE %1").arg(persons), same);
    while (sexes.next())
        if (const auto person = personOf.constFind(sexes.value(0).toLongLong()); person != personOf.cend())
            people[*person].row.sex = sexes.value(1).toString().trimmed();
}

void P5Reader::finish()
{
    if (m_done)
        return;
    m_reading->finish();
    m_done = true;
    // Every code the month shows, and Р always: the form's legend.
    m_codesUsed.insert(QString::fromUtf16(calendar::workedCode));
    for (const P5Timesheet::LegendEntry &code : std::as_const(m_codes))
        if (m_codesUsed.contains(code.code))
            m_form.legend.push_back(code);
    if (m_codesUsed.contains(P5Timesheet::unmappedCode))
        m_form.legend.push_back({P5Timesheet::unmappedCode, QStringLiteral("причина невиходу без коду табеля (враховано в графі «інші»)"), {}});
    QList<qint64> unmappedIds = m_unmapped.values();
    std::sort(unmappedIds.begin(), unmappedIds.end());
    for (qint64 id : std::as_const(unmappedIds))
        m_form.unmappedReasons << reasonText(m_reasonNames.value(id), id);
}

// Day by day by the rules of a day (calendar::reckonDay), on the norm of the
// employee's own schedule in force that day. Most days have nothing
// recorded: those are reckoned once per norm for the whole form.
void P5Reader::reckon(Person &person)
{
    P5Timesheet::Employee &employee = person.row;
    const calendar::DateRange &employment = person.employment;
    employee.absences.fill({}, m_form.columns.size());
    employee.wholeMonth = employment.contains(m_form.first) && employment.contains(m_form.last);
    qsizetype next = 0;
    qsizetype recordRow = -1; // the HR record's row in force
    for (qsizetype d = 0; d < m_days.size(); ++d) {
        const CalendarDay &today = m_days[d];
        const QDate &date = today.date;
        while (recordRow + 1 < person.record.size() && person.record[recordRow + 1].from <= date)
            ++recordRow;
        const bool employed = employment.contains(date);
        if (recordRow >= 0 && employed)
            employee.position = person.record[recordRow].position;
        const calendar::PersonalSchedule *schedule = recordRow >= 0 ? &person.record[recordRow].schedule : nullptr;
        const int planned = !employed                             ? 0
                            : !schedule || schedule->isCalendars() ? today.planned
                                                                   : m_calendar.plannedMinutes(date, employment, *schedule);
        employee.normMinutes += planned;
        employee.normDays += planned > 0;
        QList<calendar::DayRecord> records;
        for (; next < person.absences.size() && person.absences[next].date <= date; ++next) {
            const Absence &a = person.absences[next];
            if (a.date < date || !employed)
                continue; // outside the employment: not the form's to show
            const ReasonCode code = m_reasons.value(a.reason);
            if (!code.mapped)
                m_unmapped.insert(a.reason);
            m_codesUsed.insert(code.code);
            records.push_back({code.code, code.group, code.counts, a.minutes});
        }
        P5Timesheet::Day &day = employee.days[size_t(d)];
        if (records.isEmpty()) {
            const PlainDay &plain = plainDay(planned, today.holiday);
            day = plain.day;
            countDay(plain.reckoned, employee);
            continue;
        }
        const calendar::DayReckoning reckoned = calendar::reckonDay(planned, today.holiday, records);
        day = P5Timesheet::Day::of(reckoned.entries);
        for (const P5Timesheet::Entry &e : std::as_const(day.entries))
            m_codesUsed.insert(e.code);
        countDay(reckoned, employee);
    }
    if (employee.position.isEmpty() && !person.record.isEmpty())
        employee.position = person.record.back().position;
}

const P5Reader::PlainDay &P5Reader::plainDay(int planned, bool holiday)
{
    const int key = holiday ? -planned - 1 : planned;
    auto found = m_plainDays.find(key);
    if (found == m_plainDays.end()) {
        const calendar::DayReckoning reckoned = calendar::reckonDay(planned, holiday, {});
        for (const P5Timesheet::Entry &e : reckoned.entries)
            m_codesUsed.insert(e.code);
        found = m_plainDays.insert(key, {reckoned, P5Timesheet::Day::of(reckoned.entries)});
    }
    return *found;
}

// The day added to the employee's totals.
void P5Reader::countDay(const calendar::DayReckoning &reckoned, P5Timesheet::Employee &employee) const
{
    for (const calendar::DayReckoning::GroupMinutes &g : reckoned.absences)
        employee.absences[columnOf(g.group)].minutes += g.minutes;
    if (reckoned.isWorkedDay())
        ++employee.worked.days;
    else if (reckoned.absenceDayGroup != 0)
        ++employee.absences[columnOf(reckoned.absenceDayGroup)].days;
    employee.worked.minutes += reckoned.workedMinutes;
    employee.ofWhich += reckoned.ofWhich;
}

int P5Reader::columnOf(int group) const
{
    const auto found = m_columnOfGroup.constFind(group);
    if (found != m_columnOfGroup.cend())
        return *found;
    const auto other = m_columnOfGroup.constFind(calendar::otherAbsencesGroup);
    return other != m_columnOfGroup.cend() ? *other : int(m_form.columns.size()) - 1;
}

QStringList P5Reader::unmappedReasons(data::Database &database, int year, int month, std::optional<qint64> employee,
                                      const EmployeeScope &scope)
{
    const QDate first = firstOf(year, month);
    QVariantList values = data::DayPeriod::month(year, month).values() + QVariantList{afterMonth(first), isoDate(first)};
    if (employee)
        values << *employee;
    values << scope.values;
    // Only the absences of reasons without a code: whether the employee was
    // employed on the day is decided as the reckoning decides it.
    QSqlQuery rows = database.exec(QStringLiteral("SELECT DISTINCT tabel_id_nevih, name_nevih, %1, %2, %3 FROM tabel "
                                                  "JOIN works ON tab_N = tabel_tab_N JOIN reason ON id_nevih = tabel_id_nevih "
                                                  "LEFT JOIN reason_code ON rc_id_nevih = tabel_id_nevih "
                                                  "WHERE rc_code IS NULL AND %4 AND %5%6")
                                       .arg(selectDate(database, QStringLiteral("tabel_data")), selectDate(database, QStringLiteral("data_begin")),
                                            selectDate(database, QStringLiteral("data_end")), data::DayPeriod::condition(), employedInMonth,
                                            (employee ? QStringLiteral(" AND tabel_tab_N = ?") : QString()) + scope.andOn(QStringLiteral("tabel_tab_N"))),
                                   values);
    QMap<qint64, QString> found;
    while (rows.next()) {
        const calendar::DateRange employment{dateOf(rows.value(3)), dateOf(rows.value(4))};
        if (employment.contains(dateOf(rows.value(2))))
            found.insert(rows.value(0).toLongLong(), rows.value(1).toString());
    }
    QStringList reasons;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        reasons << reasonText(it.value(), it.key());
    return reasons;
}

} // namespace zevra::reports
