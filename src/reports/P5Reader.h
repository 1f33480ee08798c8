#pragma once

#include "reports/EmployeeScope.h"

#include "calendar/TimesheetCodes.h"
#include "calendar/WorkCalendar.h"
#include "reports/P5Timesheet.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <optional>

namespace zevra::data {
class Database;
class ReportReading;
} // namespace zevra::data

namespace zevra::reports {

// Form П-5 of a month read and reckoned a block of employees at a time, so
// that its pages can be laid out while the rest is still unread and memory
// holds one block, whatever the number of employees. Everything is read
// inside one read transaction that lasts from the first block to the last
// (on a server a repeatable read, one snapshot), so the form is consistent
// as a whole; in SQLite's rollback journal, where that would keep writers
// waiting, a transaction per block (data::ReportReading). What needs the whole month (the legend of the codes used, the
// reasons without a code) is gathered as the blocks go and is in form()
// once nextBlock() has given its last block.
class P5Reader
{
public:
    // Employees read and reckoned at once: one statement for their absences.
    static constexpr int blockEmployees = 500;

    // Opens the transaction and reads what every block needs: the details,
    // the calendar, the columns, the codes and the reasons.
    P5Reader(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt, EmployeeScope scope = {});
    ~P5Reader();
    P5Reader(const P5Reader &) = delete;
    P5Reader &operator=(const P5Reader &) = delete;

    // The form without its employees; its legend and unmapped reasons once
    // the last block has been read.
    const P5Timesheet &form() const { return m_form; }
    // The next employees by personnel number, numbered on from the last
    // block's; empty once all have been read, and the transaction ended.
    QList<P5Timesheet::Employee> nextBlock();
    bool atEnd() const { return m_done; }

    // The reasons without a code among the month's absences that the form
    // shows (of the days each employee is employed), as "name (№ id)": what
    // the last page will list, asked before its layout begins.
    static QStringList unmappedReasons(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt,
                                       const EmployeeScope &scope = {});

private:
    struct ReasonCode
    {
        QString code = P5Timesheet::unmappedCode;
        int group = calendar::otherAbsencesGroup;
        calendar::HoursCount counts = calendar::HoursCount::Absence;
        bool mapped = false;
    };
    // A row of the HR record: from its date the position and the schedule.
    struct RecordRow
    {
        QDate from;
        QString position;
        calendar::PersonalSchedule schedule;
    };
    struct Absence
    {
        QDate date;
        qint64 reason = 0;
        int minutes = 0;
    };

    struct Person
    {
        P5Timesheet::Employee row;
        calendar::DateRange employment;
        QList<Absence> absences;
        QList<RecordRow> record; // by date
    };

    void readHeader();
    QList<Person> readPeople();
    void readAbsences(QList<Person> &people);
    void readRecords(QList<Person> &people);
    // A day of the month as the calendar has it, for everyone.
    struct CalendarDay
    {
        QDate date;
        int planned = 0; // on the calendar's own schedule
        bool holiday = false;
    };
    void reckon(Person &person);
    // A day of a norm and nothing recorded, reckoned once for the form.
    struct PlainDay
    {
        calendar::DayReckoning reckoned;
        P5Timesheet::Day day;
    };
    const PlainDay &plainDay(int planned, bool holiday);
    void countDay(const calendar::DayReckoning &reckoned, P5Timesheet::Employee &employee) const;
    int columnOf(int group) const;
    void finish();

    data::Database &m_database;
    std::optional<qint64> m_employee;
    EmployeeScope m_scope;
    std::unique_ptr<data::ReportReading> m_reading;
    calendar::WorkCalendar m_calendar;
    P5Timesheet m_form;
    QList<CalendarDay> m_days; // of the month
    QHash<int, PlainDay> m_plainDays; // by the norm, negative on a holiday
    QHash<int, int> m_columnOfGroup;
    QHash<int, calendar::HoursCount> m_countsOfGroup;
    QList<P5Timesheet::LegendEntry> m_codes;
    QHash<qint64, ReasonCode> m_reasons;
    QHash<qint64, QString> m_reasonNames;
    QSet<QString> m_codesUsed;
    QSet<qint64> m_unmapped;
    std::optional<qint64> m_lastTabN;
    int m_numbered = 0;
    bool m_done = false;
};

} // namespace zevra::reports
