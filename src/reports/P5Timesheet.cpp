#include "reports/P5Timesheet.h"

#include "calendar/TimesheetCodes.h"
#include "calendar/WorkCalendar.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/WorkCalendarData.h"
#include "reports/ReportFormat.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace zevra::reports {

const QString P5Timesheet::unmappedCode = QStringLiteral("?");

namespace {

const QString separator = QStringLiteral("/");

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

// What a reason's absences are printed and counted as.
struct ReasonCode
{
    QString code = P5Timesheet::unmappedCode;
    int group = calendar::otherAbsencesGroup;
    bool mapped = false;
};

struct Absence
{
    QDate date;
    qint64 reason = 0;
    int minutes = 0;
};

// The reckoning of one employee's month from the records, day by day.
class MonthReckoning
{
public:
    MonthReckoning(const P5Timesheet &form, const calendar::WorkCalendar &calendar, const QHash<qint64, ReasonCode> &reasons,
                   const QHash<int, int> &columnOfGroup)
        : m_form(form), m_calendar(calendar), m_reasons(reasons), m_columnOfGroup(columnOfGroup)
    {
    }

    void reckon(P5Timesheet::Employee &employee, const calendar::DateRange &employment, const QList<Absence> &absences,
                QSet<QString> &codesUsed, QSet<qint64> &unmapped) const
    {
        employee.absences.fill({}, m_form.columns.size());
        employee.wholeMonth = employment.contains(m_form.first) && employment.contains(m_form.last);
        qsizetype next = 0;
        for (int d = 0; d < m_form.daysInMonth(); ++d) {
            const QDate date = m_form.first.addDays(d);
            const int planned = m_calendar.plannedMinutes(date, employment);
            employee.normMinutes += planned;
            P5Timesheet::Day &day = employee.days[size_t(d)];
            int absent = 0;
            int worked = 0;
            int largest = -1; // the column of the day's longest absence
            int largestMinutes = -1;
            for (; next < absences.size() && absences[next].date <= date; ++next) {
                const Absence &a = absences[next];
                if (a.date < date || !employment.contains(date))
                    continue; // outside the employment: not the form's to show
                const ReasonCode code = m_reasons.value(a.reason);
                if (!code.mapped)
                    unmapped.insert(a.reason);
                codesUsed.insert(code.code);
                day.entries.push_back({code.code, a.minutes});
                if (!calendar::isAbsenceGroup(code.group)) {
                    worked += a.minutes;
                    continue;
                }
                absent += a.minutes;
                const int column = columnOf(code.group);
                employee.absences[column].minutes += a.minutes;
                if (a.minutes > largestMinutes) {
                    largest = column;
                    largestMinutes = a.minutes;
                }
            }
            const int rest = planned - absent - worked;
            if (rest > 0) {
                day.entries.push_back({QString::fromUtf16(calendar::workedCode), rest});
                codesUsed.insert(QString::fromUtf16(calendar::workedCode));
                worked += rest;
            }
            // A day partly absent is a worked day; a day absent whole counts
            // once, in the column of its longest absence.
            if (worked > 0)
                ++employee.worked.days;
            else if (largest >= 0)
                ++employee.absences[largest].days;
            employee.worked.minutes += worked;
        }
    }

private:
    int columnOf(int group) const
    {
        const auto found = m_columnOfGroup.constFind(group);
        if (found != m_columnOfGroup.cend())
            return *found;
        const auto other = m_columnOfGroup.constFind(calendar::otherAbsencesGroup);
        return other != m_columnOfGroup.cend() ? *other : int(m_form.columns.size()) - 1;
    }

    const P5Timesheet &m_form;
    const calendar::WorkCalendar &m_calendar;
    const QHash<qint64, ReasonCode> &m_reasons;
    const QHash<int, int> &m_columnOfGroup;
};

} // namespace

QString P5Timesheet::Day::codeText() const
{
    QStringList codes;
    for (const Entry &e : entries)
        codes << e.code;
    return codes.join(separator);
}

QString P5Timesheet::Day::hoursText() const
{
    QStringList hours;
    for (const Entry &e : entries)
        hours << formatSum(calendar::hoursOfMinutes(e.minutes));
    return hours.join(separator);
}

namespace {

QString detailsTitle(const char16_t *column) { return data::Schema::column(u"enterprise", column).titleText(); }

} // namespace

QList<P5Timesheet::Labelled> P5Timesheet::enterpriseLines() const
{
    return {{detailsTitle(u"ent_name"), details.name}, {detailsTitle(u"ent_edrpou"), details.edrpou}, {detailsTitle(u"ent_unit"), details.unit}};
}

QList<P5Timesheet::Labelled> P5Timesheet::signers() const
{
    return {{detailsTitle(u"ent_responsible"), details.responsible},
            {detailsTitle(u"ent_unit_head"), details.unitHead},
            {detailsTitle(u"ent_hr_officer"), details.hrOfficer}};
}

int P5Timesheet::Employee::absenceMinutes() const
{
    int minutes = 0;
    for (const Sum &s : absences)
        minutes += s.minutes;
    return minutes;
}

QString surnameAndInitials(const QString &surname, const QString &name, const QString &patronymic)
{
    QString text = surname.trimmed();
    for (const QString &part : {name.trimmed(), patronymic.trimmed()})
        if (!part.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + part.front() + u'.';
    return text;
}

P5Timesheet P5Timesheet::read(data::Database &database, int year, int month, std::optional<qint64> employee)
{
    P5Timesheet form;
    form.first = QDate(year, month, 1);
    form.last = form.first.addDays(form.first.daysInMonth() - 1);
    form.compiled = QDate::currentDate();
    const QString afterMonth = isoDate(form.last.addDays(1));
    const data::Dialect &dialect = database.dialect();

    data::Transaction reading(database);
    form.details = data::EnterpriseDetails::read(database);
    const calendar::WorkCalendar calendar = data::loadWorkCalendar(database);

    QHash<int, int> columnOfGroup;
    QSqlQuery groups = database.exec(QStringLiteral("SELECT group_id, group_name FROM timesheet_group ORDER BY group_id"));
    while (groups.next()) {
        const int group = groups.value(0).toInt();
        if (!calendar::isAbsenceGroup(group))
            continue;
        columnOfGroup.insert(group, int(form.columns.size()));
        const QString name = groups.value(1).toString();
        const QString heading = columnHeading(group, name);
        // "1 Основна та додаткові відпустки": the name without the column's number that the heading shows.
        const QString title = name.startsWith(heading + u' ') ? name.mid(heading.size() + 1) : name;
        form.columns.push_back({group, heading, title});
    }

    QHash<QString, int> groupOfCode;
    QList<LegendEntry> codes;
    QSqlQuery codeRows = database.exec(QStringLiteral("SELECT code_letter, code_name, code_group FROM timesheet_code ORDER BY code_digit"));
    while (codeRows.next()) {
        groupOfCode.insert(codeRows.value(0).toString(), codeRows.value(2).toInt());
        codes.push_back({codeRows.value(0).toString(), codeRows.value(1).toString()});
    }

    QHash<qint64, ReasonCode> reasons;
    QHash<qint64, QString> reasonNames;
    QSqlQuery reasonRows = database.exec(QStringLiteral("SELECT id_nevih, name_nevih, rc_code FROM reason "
                                                        "LEFT JOIN reason_code ON rc_id_nevih = id_nevih ORDER BY id_nevih"));
    while (reasonRows.next()) {
        const qint64 id = reasonRows.value(0).toLongLong();
        reasonNames.insert(id, reasonRows.value(1).toString());
        const QString code = reasonRows.value(2).toString();
        if (!code.isEmpty())
            reasons.insert(id, {code, groupOfCode.value(code, calendar::otherAbsencesGroup), true});
        else
            reasons.insert(id, {unmappedCode, calendar::otherAbsencesGroup, false});
    }

    // Employed on a day of the month: hired before it ends, not dismissed before it begins.
    QVariantList values{afterMonth, isoDate(form.first)};
    QString oneEmployee;
    if (employee) {
        oneEmployee = QStringLiteral(" AND tab_N = ?");
        values << *employee;
    }
    struct Person
    {
        Employee row;
        calendar::DateRange employment;
    };
    QList<Person> people;
    QHash<qint64, qsizetype> personOf;
    QSqlQuery works = database.exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab, %1, %2 FROM works "
                                                   "WHERE (data_begin IS NULL OR data_begin < ?) AND (data_end IS NULL OR data_end >= ?)%3 "
                                                   "ORDER BY tab_N")
                                        .arg(dialect.selectColumn(QStringLiteral("data_begin"), data::FieldType::DateTime),
                                             dialect.selectColumn(QStringLiteral("data_end"), data::FieldType::DateTime), oneEmployee),
                                    values);
    while (works.next()) {
        Person p;
        p.row.number = int(people.size()) + 1;
        p.row.tabN = works.value(0).toLongLong();
        p.row.name = surnameAndInitials(works.value(1).toString(), works.value(2).toString(), works.value(3).toString());
        p.employment = {dateOf(works.value(4)), dateOf(works.value(5))};
        personOf.insert(p.row.tabN, people.size());
        people.push_back(std::move(p));
    }

    QList<QList<Absence>> absences(people.size());
    QVariantList period{isoDate(form.first), afterMonth};
    if (employee)
        period << *employee;
    QSqlQuery rows = database.exec(QStringLiteral("SELECT tabel_tab_N, %1, tabel_id_nevih, tabel_hour FROM tabel "
                                                  "WHERE tabel_data >= ? AND tabel_data < ?%2")
                                       .arg(dialect.selectColumn(QStringLiteral("tabel_data"), data::FieldType::DateTime),
                                            employee ? QStringLiteral(" AND tabel_tab_N = ?") : QString()),
                                   period);
    while (rows.next()) {
        const auto person = personOf.constFind(rows.value(0).toLongLong());
        if (person == personOf.cend())
            continue;
        absences[*person].push_back({dateOf(rows.value(1)), rows.value(2).toLongLong(), calendar::minutesOfHours(rows.value(3).toDouble())});
    }
    reading.commit();

    const MonthReckoning reckoning(form, calendar, reasons, columnOfGroup);
    QSet<QString> codesUsed;
    QSet<qint64> unmapped;
    for (qsizetype i = 0; i < people.size(); ++i) {
        // By day, and on a day by the reasons' numbers, whatever order the engine returned.
        std::sort(absences[i].begin(), absences[i].end(),
                  [](const Absence &a, const Absence &b) { return a.date != b.date ? a.date < b.date : a.reason < b.reason; });
        reckoning.reckon(people[i].row, people[i].employment, absences[i], codesUsed, unmapped);
        form.employees.push_back(std::move(people[i].row));
    }

    for (const LegendEntry &code : std::as_const(codes))
        if (codesUsed.contains(code.code))
            form.legend.push_back(code);
    if (codesUsed.contains(unmappedCode))
        form.legend.push_back({unmappedCode, QStringLiteral("причина невиходу без коду табеля (враховано в графі «інші»)")});
    QList<qint64> unmappedIds = unmapped.values();
    std::sort(unmappedIds.begin(), unmappedIds.end());
    for (qint64 id : std::as_const(unmappedIds))
        form.unmappedReasons << QStringLiteral("%1 (№ %2)").arg(reasonNames.value(id)).arg(id);
    return form;
}

} // namespace zevra::reports
