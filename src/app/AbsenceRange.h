#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace zevra::app {

// An absence entered over a range of days, for one employee or several.
struct AbsenceRange
{
    QList<int> employees;     // personnel numbers, in the order written and summed up
    int reason = 0;           // id_nevih
    QDate first;
    QDate last;
    std::optional<int> hours; // none: each day's norm by the working-time calendar
    bool workingDaysOnly = true;
    // "Савченко Іван" as the clerk saw each employee (by number): one another
    // clerk renamed or renumbered meanwhile refuses the entry. An employee
    // not named here is taken as found.
    QHash<int, QString> namesAsRead;
    // The clerk has seen the days whose hours would pass the employee's norm
    // for the day, since another absence is there already, and wants them written.
    bool beyondNormConfirmed = false;
};

// A day of the range on which the employee already has another absence.
struct AbsenceClash
{
    int employee = 0;
    QString name;           // "Шевченко Тарас"
    QDate date;
    QStringList others;     // the reasons already there: "Відпустка 8 год"
    int recordedHours = 0;  // what the day holds already
    int enteredHours = 0;   // what the entry would add
    int normMinutes = 0;    // the employee's norm for the day by the calendar

    bool beyondNorm() const { return (recordedHours + enteredHours) * 60 > normMinutes; }
};

// What the entry did for one employee.
struct AbsenceRangeResult
{
    int employee = 0;
    QString name;            // "Шевченко Тарас"
    int written = 0;
    QList<QDate> skipped;    // days that already had an absence of that reason
    QList<AbsenceClash> beyondNorm; // days written past the norm, as the clerk confirmed
};

} // namespace zevra::app
