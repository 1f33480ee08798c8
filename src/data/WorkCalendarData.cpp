#include "data/WorkCalendarData.h"

#include "calendar/StatutoryDays.h"
#include "calendar/TimesheetCodes.h"
#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/RowSearch.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"

namespace zevra::data {

using calendar::DayKind;

namespace {

constexpr const char16_t *calendarTables[] = {u"timesheet_group", u"timesheet_code", u"reason_code", u"work_week",
                                              u"day_kind", u"special_day", u"martial_law"};

// The day martial law was imposed in Ukraine (Decree No. 64/2022, approved by Law No. 2102-IX).
const QDate martialLawImposed(2022, 2, 24);

QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }

QDate dateOf(const QVariant &stored)
{
    return stored.isNull() ? QDate() : QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

void seedCodes(Database &db)
{
    for (const calendar::TimesheetGroup &group : calendar::timesheetGroups())
        db.exec(QStringLiteral("INSERT INTO timesheet_group (group_id, group_name) VALUES (?, ?)"),
                {group.id, QString::fromUtf16(group.name)});
    for (const calendar::TimesheetCode &code : calendar::standardTimesheetCodes())
        db.exec(QStringLiteral("INSERT INTO timesheet_code (code_letter, code_digit, code_name, code_group) VALUES (?, ?, ?, ?)"),
                {QString::fromUtf16(code.letter), QString::fromUtf16(code.digit), QString::fromUtf16(code.name), code.group});
}

void seedCalendar(Database &db)
{
    for (int kind = calendar::firstDayKind; kind <= calendar::lastDayKind; ++kind)
        db.exec(QStringLiteral("INSERT INTO day_kind (kind_id, kind_name) VALUES (?, ?)"), {kind, calendar::dayKindName(DayKind(kind))});
    const calendar::WorkWeek week;
    for (int day = 1; day <= 7; ++day)
        db.exec(QStringLiteral("INSERT INTO work_week (week_day, week_hours) VALUES (?, ?)"),
                {day, calendar::hoursOfMinutes(week.minutes[size_t(day - 1)])});
    for (int year = firstSeededYear; year <= lastSeededYear; ++year)
        for (const calendar::SpecialDay &day : calendar::seedDays(year, week))
            db.exec(QStringLiteral("INSERT INTO special_day (special_date, special_kind, special_hours, special_note) VALUES (?, ?, ?, ?)"),
                    {isoDate(day.date), int(day.kind), calendar::hoursOfMinutes(day.minutes), day.note});
    db.exec(QStringLiteral("INSERT INTO martial_law (martial_begin, martial_end) VALUES (?, NULL)"), {isoDate(martialLawImposed)});
}

} // namespace

void addWorkCalendar(Database &db)
{
    const bool sqlite = db.dialect().isSqlite();
    for (const char16_t *table : calendarTables)
        db.exec(Schema::createStatement(Schema::table(table), sqlite));
    // The letter code is the key; the digit code, as unique, is the form's other name for it.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX timesheet_code_digit ON timesheet_code (code_digit)"));
    seedCodes(db);
    mapKnownReasons(db);
    seedCalendar(db);
}

void addHoursCounting(Database &db)
{
    addColumn(db, Schema::table(u"timesheet_group"), u"group_counts");
    // A server's log of the table names its columns as they were: made again with the new one.
    if (!db.dialect().isSqlite()) {
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS zevra_log ON timesheet_group"));
        ChangeLog::installTriggers(db, *ChangeLog::findAudited(u"timesheet_group"));
    }
    for (const calendar::TimesheetGroup &group : calendar::timesheetGroups()) {
        if (group.id == calendar::businessTripGroup)
            db.exec(QStringLiteral("INSERT INTO timesheet_group (group_id, group_name) SELECT ?, ? "
                                   "WHERE NOT EXISTS (SELECT 1 FROM timesheet_group WHERE group_id = ?)"),
                    {group.id, QString::fromUtf16(group.name), group.id});
        db.exec(QStringLiteral("UPDATE timesheet_group SET group_counts = ? WHERE group_id = ?"), {int(group.counts), group.id});
    }
    // Business trips were counted among the other absences by default: worked away now, unless the clerk chose otherwise.
    db.exec(QStringLiteral("UPDATE timesheet_code SET code_group = ? WHERE code_letter = ? AND code_group = ?"),
            {calendar::businessTripGroup, QStringLiteral("ВД"), calendar::otherAbsencesGroup});
}

int mapKnownReasons(Database &db)
{
    QHash<QString, QString> codeOfName;
    for (const calendar::KnownReason &known : calendar::knownReasonNames())
        codeOfName.insert(RowSearch::searchKey(QString::fromUtf16(known.reasonName)), QString::fromUtf16(known.letter));
    QSqlQuery unmapped = db.exec(QStringLiteral("SELECT id_nevih, name_nevih FROM reason "
                                                "WHERE id_nevih NOT IN (SELECT rc_id_nevih FROM reason_code) ORDER BY id_nevih"));
    QList<QVariantList> rows;
    while (unmapped.next())
        if (const QString code = codeOfName.value(RowSearch::searchKey(unmapped.value(1).toString())); !code.isEmpty())
            rows << QVariantList{unmapped.value(0), code};
    for (const QVariantList &row : std::as_const(rows))
        db.exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) "
                               "SELECT ?, code_letter FROM timesheet_code WHERE code_letter = ?"),
                row, QStringLiteral("reason_code"));
    return int(rows.size());
}

calendar::WorkCalendar loadWorkCalendar(const Database &db)
{
    const Dialect &dialect = db.dialect();
    calendar::WorkWeek week;
    week.minutes.fill(0);
    QSqlQuery days = db.exec(QStringLiteral("SELECT week_day, week_hours FROM work_week"));
    while (days.next())
        if (const int day = days.value(0).toInt(); day >= 1 && day <= 7)
            week.minutes[size_t(day - 1)] = calendar::minutesOfHours(days.value(1).toDouble());

    QList<calendar::SpecialDay> special;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, special_kind, special_hours, special_note FROM special_day")
                                 .arg(dialect.selectColumn(QStringLiteral("special_date"), FieldType::DateTime)));
    while (rows.next()) {
        const int kind = rows.value(1).toInt();
        if (kind < calendar::firstDayKind || kind > calendar::lastDayKind)
            continue; // a kind the clerk added: not one the norms know
        special << calendar::SpecialDay{dateOf(rows.value(0)), DayKind(kind), calendar::minutesOfHours(rows.value(2).toDouble()),
                                        rows.value(3).toString()};
    }

    QList<calendar::DateRange> martialLaw;
    QSqlQuery periods = db.exec(QStringLiteral("SELECT %1, %2 FROM martial_law")
                                    .arg(dialect.selectColumn(QStringLiteral("martial_begin"), FieldType::DateTime),
                                         dialect.selectColumn(QStringLiteral("martial_end"), FieldType::DateTime)));
    while (periods.next())
        martialLaw << calendar::DateRange{dateOf(periods.value(0)), dateOf(periods.value(1))};
    return calendar::WorkCalendar(week, special, martialLaw);
}

} // namespace zevra::data
