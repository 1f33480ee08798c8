#pragma once

#include "reports/EmployeeScope.h"

#include "calendar/TimesheetDay.h"
#include "data/EnterpriseDetails.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zevra::calendar { class WorkCalendar; }
namespace zevra::data { class Database; }

namespace zevra::reports {

// What timesheet form П-5 shows for one calendar month, worked out from the
// recorded absences by the deviation method: a working day without a record
// is worked to its norm; a record's hours are its code's, and what is left of
// the norm is worked. Drawn on pages by P5Layout and written to a workbook by
// the export library, from this one reckoning.
struct P5Timesheet
{
    // One code of a day with its minutes.
    using Entry = calendar::DayReckoning::Entry;
    struct Day
    {
        QList<Entry> entries; // the absences in the order of their reasons' numbers, then Р
        // Both lines of the cell: codes and hours in the same order, "/" between them.
        const QString &codeText() const { return codes; }
        const QString &hoursText() const { return hours; }

        // The day of these entries with its texts.
        static Day of(QList<Entry> entries);

    private:
        QString codes;
        QString hours;
    };
    struct Sum
    {
        int days = 0;
        int minutes = 0;
        bool operator==(const Sum &) const = default;
    };
    // A column of the absences' totals: a group of the codes.
    struct Column
    {
        int group = 0;
        QString heading; // "1"…"10", "інші"
        QString title;   // the group's name
        // "1 основна та додаткові відпустки", "інші неявки": the column as the form heads it.
        QString headedName() const;
    };
    struct Employee
    {
        int number = 0; // № з/п
        qint64 tabN = 0;
        QString name;   // surname and initials
        QString sex;      // "ч", "ж" or empty, from the HR record
        QString position; // in force on the employee's last day of the month
        std::array<Day, 31> days; // by the day of the month less one; none past the month's end
        Sum worked;
        calendar::WorkedOfWhich ofWhich; // «з них»
        QList<Sum> absences; // by `columns`
        int normMinutes = 0; // of the days employed, on the employee's own schedule
        int normDays = 0;    // the working days among them
        bool wholeMonth = false;

        int absenceMinutes() const;
    };
    struct LegendEntry
    {
        QString code;
        QString meaning;
        QString digit;
    };
    // A caption and what stands beside it.
    struct Labelled
    {
        QString caption;
        QString value;
    };

    data::EnterpriseDetails details;
    QDate first;
    QDate last;
    QDate compiled;
    QList<Column> columns;
    QList<Employee> employees;
    // The reasons of the month's absences without a code, as "name (№ id)".
    QStringList unmappedReasons;
    QList<LegendEntry> legend; // the codes the form shows, in the order of their digit codes

    // The code printed for an absence whose reason has none.
    static const QString unmappedCode;

    int daysInMonth() const { return first.daysInMonth(); }
    // The header's enterprise, code of ЄДРПОУ and unit; the signers by their
    // places; each captioned as the details window titles it.
    QList<Labelled> enterpriseLines() const;
    QList<Labelled> signers() const;

    // Reads the month inside one read transaction: the employees employed on
    // at least one of its days (all, or the one given) by personnel number,
    // their absences, the codes, the calendar and the details; P5Reader's
    // blocks gathered whole.
    static P5Timesheet read(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt,
                            const EmployeeScope &scope = {});
};

// "Іваненко І. П.": the surname and the initials.
QString surnameAndInitials(const QString &surname, const QString &name, const QString &patronymic);

} // namespace zevra::reports
