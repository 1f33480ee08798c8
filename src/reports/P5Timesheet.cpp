#include "reports/P5Timesheet.h"

#include "calendar/WorkCalendar.h"
#include "data/Schema.h"
#include "reports/P5Reader.h"
#include "reportengine/ReportFormat.h"

namespace zevra::reports {

const QString P5Timesheet::unmappedCode = QStringLiteral("?");

namespace {

const QString separator = QStringLiteral("/");

} // namespace

P5Timesheet::Day P5Timesheet::Day::of(QList<Entry> entries)
{
    Day day;
    day.entries = std::move(entries);
    QStringList codes;
    QStringList hours;
    for (const Entry &e : std::as_const(day.entries)) {
        codes << e.code;
        hours << (e.hoursShown ? formatSum(calendar::hoursOfMinutes(e.minutes)) : QString());
    }
    day.codes = codes.join(separator);
    // A weekend inside a leave shows the leave's code alone.
    const bool noHours = std::all_of(day.entries.cbegin(), day.entries.cend(), [](const Entry &e) { return !e.hoursShown; });
    day.hours = noHours ? QString() : hours.join(separator);
    return day;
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

QString P5Timesheet::Column::headedName() const
{
    const QString name = title.left(1).toLower() + title.mid(1);
    return name.startsWith(heading) ? name : heading + u' ' + name;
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

P5Timesheet P5Timesheet::read(data::Database &database, int year, int month, std::optional<qint64> employee, const EmployeeScope &scope)
{
    P5Reader reader(database, year, month, employee, scope);
    QList<Employee> employees;
    while (!reader.atEnd())
        employees << reader.nextBlock();
    P5Timesheet form = reader.form();
    form.employees = std::move(employees);
    return form;
}

} // namespace zevra::reports
