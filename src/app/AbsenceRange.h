#pragma once

#include <QDate>
#include <QList>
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
};

// What the entry did for one employee.
struct AbsenceRangeResult
{
    int employee = 0;
    QString name;            // "Шевченко Тарас"
    int written = 0;
    QList<QDate> skipped;    // days that already had an absence of that reason
};

} // namespace zevra::app
