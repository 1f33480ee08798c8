#include "data/LeaveTables.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ServerRoles.h"

namespace zevra::data {

namespace {

void createAudited(Database &db, const char16_t *table)
{
    db.exec(Schema::createStatement(Schema::table(table), db.dialect().isSqlite()));
    ChangeLog::installTriggers(db, *ChangeLog::findAudited(table));
}

struct SeededKind
{
    int id;
    const char16_t *name;
    int days;
    const char16_t *codes;
    bool everyone;
    bool calendarYear;
    const char16_t *article;
};

// Art. 6: at least 24 calendar days for a working year, counted from the hire
// date. Art. 7 allows up to 35 days for harmful conditions and art. 8 up to 7
// for the special character of the work or an irregular day, by the lists
// and the collective agreement: the kind is seeded with art. 8's 7 days and
// each employee's right names its own. Art. 19: 10 calendar days a year to
// employees with children, granted for the calendar year, not the working one.
constexpr SeededKind seededKinds[] = {
    {1, u"Щорічна основна відпустка", 24, u"В", true, false, u"ст. 6 Закону «Про відпустки», ст. 75 КЗпП"},
    {2, u"Щорічна додаткова відпустка", 7, u"Д", false, false,
     u"ст. 7 (до 35 днів), ст. 8 (до 7 днів) Закону «Про відпустки», ст. 76 КЗпП"},
    {3, u"Додаткова відпустка працівникам, які мають дітей", 10, u"ДО", false, true,
     u"ст. 19 Закону «Про відпустки», ст. 182¹ КЗпП"},
};

// Art. 9 names the periods that count towards the working year; these
// absences are not among them: unpaid leave by agreement (art. 26, not
// counted since 24.12.2023), leave to care for a child up to six (art. 9,
// item 4), truancy.
struct SeededStop
{
    const char16_t *code;
    const char16_t *note;
};
constexpr SeededStop seededStops[] = {
    {u"НА", u"відпустка без збереження заробітної плати за згодою сторін (ст. 9, 26 Закону «Про відпустки»)"},
    {u"ДД", u"відпустка для догляду за дитиною до шести років (ст. 9, п. 4 Закону «Про відпустки»)"},
    {u"ПР", u"прогул: не названий у ст. 9 Закону «Про відпустки»"},
};

} // namespace

void addLeaveEntitlements(Database &db)
{
    createAudited(db, u"leave_kind");
    createAudited(db, u"leave_right");
    createAudited(db, u"leave_stop");
    createAudited(db, u"leave_opening");
    db.exec(QStringLiteral("CREATE UNIQUE INDEX leave_opening_kind ON leave_opening (lo_tab_N, lo_kind)"));
    db.exec(QStringLiteral("CREATE INDEX leave_right_employee ON leave_right (lr_tab_N)"));
    for (const SeededKind &kind : seededKinds)
        db.exec(QStringLiteral("INSERT INTO leave_kind (lk_id, lk_name, lk_days, lk_codes, lk_everyone, lk_calendar_year, lk_article) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {kind.id, QString::fromUtf16(kind.name), kind.days, QString::fromUtf16(kind.codes), int(kind.everyone),
                 int(kind.calendarYear), QString::fromUtf16(kind.article)});
    for (const SeededStop &stop : seededStops)
        db.exec(QStringLiteral("INSERT INTO leave_stop (ls_code, ls_note) SELECT code_letter, ? FROM timesheet_code WHERE code_letter = ?"),
                {QString::fromUtf16(stop.note), QString::fromUtf16(stop.code)});
}

void addLeaveSchedule(Database &db)
{
    createAudited(db, u"leave_plan");
    db.exec(QStringLiteral("CREATE UNIQUE INDEX leave_plan_from ON leave_plan (lp_tab_N, lp_from)"));
}

void protectLeaveRecords(Database &db)
{
    if (!db.dialect().isSqlite())
        ServerRoles::createLeavePolicies(db);
}

} // namespace zevra::data
