#include "data/Schema.h"

#include "calendar/TimesheetCodes.h"

#include "base/Errors.h"
#include "data/SchemaSteps.h"

namespace zevra::data {

namespace {

using T = FieldType;

// works, and the view of it
constexpr SchemaColumn tabN{.name = "tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .primaryKey = true};
constexpr SchemaColumn fRab{.name = "f_rab", .type = T::Text, .size = 15, .title = u"Прізвище"};
constexpr SchemaColumn nameRab{.name = "name_rab", .type = T::Text, .size = 15, .title = u"Ім'я"};
constexpr SchemaColumn oRab{.name = "o_rab", .type = T::Text, .size = 15, .title = u"По батькові"};
constexpr SchemaColumn dataBegin{.name = "data_begin", .type = T::DateTime, .title = u"Дата прийому"};
constexpr SchemaColumn dataEnd{.name = "data_end", .type = T::DateTime, .title = u"Дата звільнення"};
constexpr SchemaColumn works[] = {tabN, fRab, nameRab, oRab, dataBegin, dataEnd};
constexpr SchemaColumn nowWorks[] = {tabN, nameRab, fRab, oRab, dataBegin};

constexpr SchemaColumn reason[] = {
    {.name = "id_nevih", .type = T::Integer, .title = u"Номер", .notNull = true, .primaryKey = true},
    {.name = "name_nevih", .type = T::Text, .size = 25, .title = u"Назва причини"},
};

constexpr SchemaColumn tabel[] = {
    {.name = "tabel_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .references = "works(tab_N)"},
    {.name = "tabel_data", .type = T::DateTime, .title = u"Дата невиходу"},
    {.name = "tabel_id_nevih", .type = T::Integer, .title = u"Назва невиходу", .notNull = true, .references = "reason(id_nevih)"},
    {.name = "tabel_hour", .type = T::SmallInt, .title = u"Години", .minimum = 0, .maximum = 24},
};

constexpr SchemaColumn dataPer[] = {
    {.name = "Data", .type = T::DateTime, .title = u"Робочий період"},
};

constexpr SchemaColumn users[] = {
    {.name = "user_name", .type = T::Text, .size = 50, .title = u"Логін"},
    {.name = "user_pasw", .type = T::Text},
};

// The record of upgrades (version 2), and on a server the schema's version.
constexpr SchemaColumn schemaUpgrades[] = {
    {.name = "version", .type = T::Integer, .notNull = true},
    {.name = "upgraded_at", .type = T::DateTime, .notNull = true},
    {.name = "program", .type = T::Text, .size = 40, .notNull = true},
};

constexpr SchemaColumn zevraSchema[] = {
    {.name = "version", .type = T::Integer, .notNull = true},
};

// The timesheet codes of form П-5 and the working-time calendar (version 3).
constexpr SchemaColumn timesheetGroup[] = {
    {.name = "group_id", .type = T::SmallInt, .title = u"Графа", .notNull = true, .primaryKey = true},
    {.name = "group_name", .type = T::Text, .title = u"Графа табеля"},
    {.name = "group_counts", .type = T::SmallInt, .title = u"Як враховують години", .minimum = calendar::firstHoursCount,
     .maximum = calendar::lastHoursCount, .sinceVersion = 14},
};

constexpr SchemaColumn timesheetCode[] = {
    {.name = "code_letter", .type = T::Text, .size = 3, .title = u"Код", .notNull = true, .primaryKey = true},
    {.name = "code_digit", .type = T::Text, .size = 2, .title = u"Цифровий код", .notNull = true},
    {.name = "code_name", .type = T::Text, .size = 150, .title = u"Назва"},
    {.name = "code_group", .type = T::SmallInt, .title = u"Графа табеля", .notNull = true, .references = "timesheet_group(group_id)"},
};

constexpr SchemaColumn reasonCode[] = {
    {.name = "rc_id_nevih", .type = T::Integer, .title = u"Номер", .notNull = true, .primaryKey = true,
     .references = "reason(id_nevih)", .deletedWithReferred = true},
    {.name = "rc_code", .type = T::Text, .title = u"Код", .notNull = true, .references = "timesheet_code(code_letter)"},
};

constexpr SchemaColumn workWeek[] = {
    {.name = "week_day", .type = T::SmallInt, .title = u"День тижня", .notNull = true, .primaryKey = true, .minimum = 1, .maximum = 7},
    {.name = "week_hours", .type = T::Float, .title = u"Години"},
};

constexpr SchemaColumn dayKind[] = {
    {.name = "kind_id", .type = T::SmallInt, .title = u"Вид дня", .notNull = true, .primaryKey = true},
    {.name = "kind_name", .type = T::Text, .title = u"Вид дня"},
};

constexpr SchemaColumn specialDay[] = {
    {.name = "special_date", .type = T::DateTime, .title = u"Дата", .notNull = true, .primaryKey = true},
    {.name = "special_kind", .type = T::SmallInt, .title = u"Вид дня", .notNull = true, .references = "day_kind(kind_id)"},
    {.name = "special_hours", .type = T::Float, .title = u"Години"},
    {.name = "special_note", .type = T::Text, .size = 100, .title = u"Примітка"},
};

constexpr SchemaColumn martialLaw[] = {
    {.name = "martial_begin", .type = T::DateTime, .title = u"Початок", .notNull = true, .primaryKey = true},
    {.name = "martial_end", .type = T::DateTime, .title = u"Кінець"},
};

// Version 4: who changed what (one row per insert, update or delete of an
// audited table, written by the engine in the same statement), and the months
// no longer open to change: every month before `closed_before`.
constexpr SchemaColumn changeLog[] = {
    {.name = "change_id", .type = T::Integer, .title = u"№", .notNull = true, .primaryKey = true, .generated = true},
    {.name = "changed_at", .type = T::DateTime, .title = u"Час зміни", .notNull = true},
    {.name = "login", .type = T::Text, .title = u"Користувач"},
    {.name = "table_name", .type = T::Text, .size = 30, .title = u"Таблиця", .notNull = true},
    {.name = "operation", .type = T::Text, .size = 6, .title = u"Дія", .notNull = true},
    {.name = "row_key", .type = T::Text, .title = u"Запис"},
    {.name = "tab_N", .type = T::Integer, .title = u"Таб №"},
    {.name = "before_values", .type = T::Text, .title = u"До зміни"},
    {.name = "after_values", .type = T::Text, .title = u"Після зміни"},
    // Version 17: each row's link to the one before it (SQLite; LogChain):
    // the row before's hash, and the hash of that one with this row's contents.
    {.name = "prev_hash", .type = T::Text, .sinceVersion = 17},
    {.name = "row_hash", .type = T::Text, .sinceVersion = 17},
};

constexpr SchemaColumn closedMonths[] = {
    {.name = "closed_before", .type = T::DateTime, .title = u"Закрито до", .notNull = true},
};

// What a closed month held when it was closed (version 16, SQLite): a digest
// of its absences, and the absences themselves, to name the rows changed since.
constexpr SchemaColumn closedMonthDigest[] = {
    {.name = "digest_month", .type = T::DateTime, .title = u"Місяць", .notNull = true, .primaryKey = true},
    {.name = "digest_hash", .type = T::Text, .notNull = true},
    {.name = "digest_rows", .type = T::Integer, .notNull = true},
};

constexpr SchemaColumn closedMonthAbsence[] = {
    {.name = "ca_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true},
    {.name = "ca_data", .type = T::DateTime, .title = u"Дата невиходу"},
    {.name = "ca_id_nevih", .type = T::Integer, .title = u"Назва невиходу", .notNull = true},
    {.name = "ca_hour", .type = T::SmallInt, .title = u"Години"},
};

// The enterprise's details that form П-5 prints in its header and over its
// signatures (version 6): one row, the key always 1.
constexpr SchemaColumn enterprise[] = {
    {.name = "ent_id", .type = T::SmallInt, .notNull = true, .primaryKey = true},
    {.name = "ent_name", .type = T::Text, .size = 200, .title = u"Найменування підприємства"},
    // A legal entity's eight digits of ЄДРПОУ, or a sole trader's ten of РНОКПП (widened in version 8).
    {.name = "ent_edrpou", .type = T::Text, .size = 10, .title = u"Код ЄДРПОУ (РНОКПП)"},
    {.name = "ent_unit", .type = T::Text, .size = 200, .title = u"Структурний підрозділ"},
    {.name = "ent_responsible", .type = T::Text, .size = 60, .title = u"Відповідальна особа"},
    {.name = "ent_unit_head", .type = T::Text, .size = 60, .title = u"Керівник структурного підрозділу"},
    {.name = "ent_hr_officer", .type = T::Text, .size = 60, .title = u"Працівник кадрової служби"},
};

// The employees' search keys (version 10), kept by the engine's triggers on
// works: the find box reads them through their indexes (EmployeeSearchKeys).
constexpr SchemaColumn worksSearch[] = {
    {.name = "tab_N", .type = T::Integer, .notNull = true, .primaryKey = true},
    {.name = "surname_key", .type = T::Text},
    {.name = "name_key", .type = T::Text},
};

// The structural units (version 11): a tree of any depth, each unit naming
// the one it belongs to; a unit no longer in use is closed from a date, never
// deleted while any employee's record names it.
constexpr SchemaColumn units[] = {
    {.name = "unit_code", .type = T::Text, .size = 10, .title = u"Код", .notNull = true, .primaryKey = true},
    {.name = "unit_name", .type = T::Text, .size = 100, .title = u"Назва підрозділу", .notNull = true},
    {.name = "unit_parent", .type = T::Text, .size = 10, .title = u"Входить до", .references = "units(unit_code)"},
    {.name = "unit_head", .type = T::Text, .size = 60, .title = u"Керівник"},
    {.name = "unit_closed", .type = T::DateTime, .title = u"Закрито з"},
};

// The employee's HR record (version 12): from each row's date, the unit, the
// position and the working schedule, until the employee's next row; and the
// employee's sex, once.
constexpr SchemaColumn employeeRecord[] = {
    {.name = "rec_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .references = "works(tab_N)", .deletedWithReferred = true},
    {.name = "rec_from", .type = T::DateTime, .title = u"Діє з", .notNull = true},
    {.name = "rec_unit", .type = T::Text, .size = 10, .title = u"Підрозділ", .references = "units(unit_code)"},
    {.name = "rec_position", .type = T::Text, .size = 100, .title = u"Посада"},
    {.name = "rec_day_hours", .type = T::Float, .title = u"Годин на день"},
    {.name = "rec_week_days", .type = T::Text, .size = 7, .title = u"Робочі дні тижня"},
    {.name = "rec_share", .type = T::Float, .title = u"Частка ставки"},
};

constexpr SchemaColumn employeePerson[] = {
    {.name = "person_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .primaryKey = true,
     .references = "works(tab_N)", .deletedWithReferred = true},
    {.name = "person_sex", .type = T::Text, .size = 1, .title = u"Стать"},
};

// Each login's working unit (version 13): what its timesheet and reports
// cover, the unit and those under it; no row, all units.
constexpr SchemaColumn loginUnit[] = {
    {.name = "lu_login", .type = T::Text, .size = 50, .title = u"Логін", .notNull = true, .primaryKey = true},
    {.name = "lu_unit", .type = T::Text, .size = 10, .title = u"Робочий підрозділ", .notNull = true, .references = "units(unit_code)",
     .deletedWithReferred = true},
};

// The roles a login may have (version 15), one row each, seeded by the step:
// what the role may do is the program's (data/Access), its name the clerk's.
constexpr SchemaColumn roleKind[] = {
    {.name = "role_code", .type = T::Text, .size = 20, .title = u"Код ролі", .notNull = true, .primaryKey = true},
    {.name = "role_title", .type = T::Text, .size = 40, .title = u"Роль", .notNull = true},
};

// Each login's one role, and the units a timekeeper or a viewer is given
// (the unit and those under it); a login without a role row may do nothing.
constexpr SchemaColumn userRole[] = {
    {.name = "ur_login", .type = T::Text, .size = 50, .title = u"Логін", .notNull = true, .primaryKey = true},
    {.name = "ur_role", .type = T::Text, .size = 20, .title = u"Роль", .notNull = true, .references = "role_kind(role_code)"},
};

constexpr SchemaColumn roleUnit[] = {
    {.name = "ru_login", .type = T::Text, .size = 50, .title = u"Логін", .notNull = true, .references = "user_role(ur_login)",
     .deletedWithReferred = true},
    {.name = "ru_unit", .type = T::Text, .size = 10, .title = u"Підрозділ", .notNull = true, .references = "units(unit_code)",
     .deletedWithReferred = true},
};

// Leave entitlements (version 18): the kinds of leave, each with its days a
// year and the timesheet codes its days are recorded under; who has which
// kind beyond those every employee has (an employee, a unit with the units
// under it, a position), from and to a date; the absence codes whose days do
// not count towards the working year a leave is granted for.
constexpr SchemaColumn leaveKind[] = {
    {.name = "lk_id", .type = T::SmallInt, .title = u"№", .notNull = true, .primaryKey = true},
    {.name = "lk_name", .type = T::Text, .size = 100, .title = u"Вид відпустки", .notNull = true},
    {.name = "lk_days", .type = T::SmallInt, .title = u"Днів на рік", .notNull = true, .minimum = 0, .maximum = 366},
    {.name = "lk_codes", .type = T::Text, .size = 30, .title = u"Коди табеля", .notNull = true},
    {.name = "lk_everyone", .type = T::SmallInt, .title = u"Усім (1/0)", .notNull = true, .minimum = 0, .maximum = 1},
    {.name = "lk_calendar_year", .type = T::SmallInt, .title = u"За календарний рік (1/0)", .notNull = true, .minimum = 0, .maximum = 1},
    {.name = "lk_article", .type = T::Text, .size = 150, .title = u"Підстава"},
};

constexpr SchemaColumn leaveRight[] = {
    {.name = "lr_kind", .type = T::SmallInt, .title = u"Вид відпустки", .notNull = true, .references = "leave_kind(lk_id)",
     .deletedWithReferred = true},
    {.name = "lr_tab_N", .type = T::Integer, .title = u"Таб №", .references = "works(tab_N)", .deletedWithReferred = true},
    {.name = "lr_unit", .type = T::Text, .size = 10, .title = u"Підрозділ", .references = "units(unit_code)", .deletedWithReferred = true},
    {.name = "lr_position", .type = T::Text, .size = 100, .title = u"Посада"},
    {.name = "lr_from", .type = T::DateTime, .title = u"Діє з", .notNull = true},
    {.name = "lr_to", .type = T::DateTime, .title = u"Діє по"},
    {.name = "lr_days", .type = T::SmallInt, .title = u"Днів на рік", .minimum = 0, .maximum = 366},
};

constexpr SchemaColumn leaveStop[] = {
    {.name = "ls_code", .type = T::Text, .title = u"Код", .notNull = true, .primaryKey = true,
     .references = "timesheet_code(code_letter)", .deletedWithReferred = true},
    {.name = "ls_note", .type = T::Text, .size = 150, .title = u"Чому не зараховується"},
};

// The days of a kind each employee had left on a date, as the books kept
// before Zevra said (version 18): the balance starts from them.
constexpr SchemaColumn leaveOpening[] = {
    {.name = "lo_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .references = "works(tab_N)", .deletedWithReferred = true},
    {.name = "lo_kind", .type = T::SmallInt, .title = u"Вид відпустки", .notNull = true, .references = "leave_kind(lk_id)",
     .deletedWithReferred = true},
    {.name = "lo_date", .type = T::DateTime, .title = u"На дату", .notNull = true},
    {.name = "lo_left", .type = T::SmallInt, .title = u"Залишок днів", .notNull = true},
};

// The year's leave schedule (version 19): each employee's planned periods of a kind of leave.
constexpr SchemaColumn leavePlan[] = {
    {.name = "lp_tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .references = "works(tab_N)", .deletedWithReferred = true},
    {.name = "lp_kind", .type = T::SmallInt, .title = u"Вид відпустки", .notNull = true, .references = "leave_kind(lk_id)",
     .deletedWithReferred = true},
    {.name = "lp_from", .type = T::DateTime, .title = u"З", .notNull = true},
    {.name = "lp_to", .type = T::DateTime, .title = u"По", .notNull = true},
};

constexpr SchemaTable tables[] = {
    {.name = "works", .isView = false, .columns = works, .order = "tab_N", .title = u"Працівники"},
    {.name = "reason", .isView = false, .columns = reason, .order = "id_nevih", .title = u"Причини невиходів"},
    // One employee's absences by date.
    {.name = "tabel", .isView = false, .columns = tabel, .order = "tabel_tab_N;tabel_data", .title = u"Табель невиходів",
     .rowKey = "tabel_tab_N;tabel_data;tabel_id_nevih"},
    {.name = "data_per", .isView = false, .columns = dataPer, .title = u"Робочий період"},
    {.name = "users", .isView = false, .columns = users, .title = u"Користувачі", .rowKey = "user_name"},
    {"schema_upgrades", false, schemaUpgrades, 2},
    {"zevra_schema", false, zevraSchema, 2, true},
    {.name = "timesheet_group", .isView = false, .columns = timesheetGroup, .sinceVersion = 3, .order = "group_id", .title = u"Графи табеля"},
    {.name = "timesheet_code", .isView = false, .columns = timesheetCode, .sinceVersion = 3, .order = "code_digit", .title = u"Коди табеля"},
    {.name = "reason_code", .isView = false, .columns = reasonCode, .sinceVersion = 3, .order = "rc_id_nevih",
     .title = u"Коди причин невиходів"},
    {.name = "work_week", .isView = false, .columns = workWeek, .sinceVersion = 3, .order = "week_day", .title = u"Робочий тиждень"},
    {.name = "day_kind", .isView = false, .columns = dayKind, .sinceVersion = 3, .order = "kind_id", .title = u"Види днів"},
    {.name = "special_day", .isView = false, .columns = specialDay, .sinceVersion = 3, .order = "special_date",
     .title = u"Особливі дні року"},
    {.name = "martial_law", .isView = false, .columns = martialLaw, .sinceVersion = 3, .order = "martial_begin",
     .title = u"Періоди воєнного стану"},
    // The log in the order it was written; its window and `zevra log` read it backwards.
    {.name = "change_log", .isView = false, .columns = changeLog, .sinceVersion = 4, .order = "change_id"},
    {.name = "closed_months", .isView = false, .columns = closedMonths, .sinceVersion = 4, .title = u"Закриті місяці"},
    {.name = "enterprise", .isView = false, .columns = enterprise, .sinceVersion = 6, .order = "ent_id", .title = u"Реквізити підприємства"},
    {.name = "works_search", .isView = false, .columns = worksSearch, .sinceVersion = 10, .order = "tab_N"},
    {.name = "units", .isView = false, .columns = units, .sinceVersion = 11, .order = "unit_code", .title = u"Підрозділи"},
    // One employee's rows by date.
    {.name = "employee_record", .isView = false, .columns = employeeRecord, .sinceVersion = 12, .order = "rec_tab_N;rec_from",
     .title = u"Кадрові дані працівників", .rowKey = "rec_tab_N;rec_from"},
    {.name = "employee_person", .isView = false, .columns = employeePerson, .sinceVersion = 12, .order = "person_tab_N",
     .title = u"Стать працівників"},
    {.name = "login_unit", .isView = false, .columns = loginUnit, .sinceVersion = 13, .order = "lu_login",
     .title = u"Робочі підрозділи користувачів"},
    {.name = "role_kind", .isView = false, .columns = roleKind, .sinceVersion = 15, .order = "role_code", .title = u"Ролі"},
    {.name = "user_role", .isView = false, .columns = userRole, .sinceVersion = 15, .order = "ur_login", .title = u"Ролі користувачів"},
    {.name = "role_unit", .isView = false, .columns = roleUnit, .sinceVersion = 15, .order = "ru_login;ru_unit",
     .title = u"Підрозділи користувачів", .rowKey = "ru_login;ru_unit"},
    {.name = "closed_month_digest", .isView = false, .columns = closedMonthDigest, .sinceVersion = 16, .order = "digest_month",
     .sqliteOnly = true},
    {.name = "closed_month_absence", .isView = false, .columns = closedMonthAbsence, .sinceVersion = 16,
     .order = "ca_data;ca_tab_N;ca_id_nevih", .rowKey = "ca_tab_N;ca_data;ca_id_nevih", .sqliteOnly = true},
    {.name = "leave_kind", .isView = false, .columns = leaveKind, .sinceVersion = 18, .order = "lk_id", .title = u"Види відпусток"},
    {.name = "leave_right", .isView = false, .columns = leaveRight, .sinceVersion = 18, .order = "lr_kind;lr_tab_N;lr_unit;lr_position;lr_from",
     .title = u"Права на відпустки", .rowKey = "lr_kind;lr_tab_N;lr_unit;lr_position;lr_from"},
    {.name = "leave_stop", .isView = false, .columns = leaveStop, .sinceVersion = 18, .order = "ls_code",
     .title = u"Незараховувані невиходи"},
    {.name = "leave_opening", .isView = false, .columns = leaveOpening, .sinceVersion = 18, .order = "lo_tab_N;lo_kind",
     .title = u"Залишки відпусток на початок", .rowKey = "lo_tab_N;lo_kind"},
    {.name = "leave_plan", .isView = false, .columns = leavePlan, .sinceVersion = 19, .order = "lp_tab_N;lp_from",
     .title = u"Графік відпусток", .rowKey = "lp_tab_N;lp_from"},
    // The employees absences are entered for: those not dismissed by today.
    {.name = "Now_works", .isView = true, .columns = nowWorks, .order = "tab_N", .viewOf = "works",
     .viewWhereSqlite = "data_end IS NULL OR data_end = '' OR data_end > date('now', 'localtime')",
     .viewWhereServer = "data_end IS NULL OR data_end > current_date"},
};

constexpr SchemaIndex indexes[] = {
    // One employee's absences in a date range, and every absence in a date range.
    {"tabel_employee_date", "tabel", "tabel_tab_N, tabel_data"},
    {"tabel_date", "tabel", "tabel_data"},
    {"tabel_reason", "tabel", "tabel_id_nevih"},
    // Version 5: a login names one user.
    {"users_user_name_unique", "users", "user_name", true, 5},
};

bool sameName(const char *name, QStringView other)
{
    return QLatin1String(name).compare(other, Qt::CaseInsensitive) == 0;
}

} // namespace

const SchemaColumn *SchemaTable::findColumn(QStringView column) const
{
    for (const SchemaColumn &c : columns)
        if (sameName(c.name, column))
            return &c;
    return nullptr;
}

QStringList SchemaTable::orderColumns() const
{
    return order ? QString::fromLatin1(order).split(u';') : QStringList();
}

QStringList SchemaTable::keyColumns() const
{
    QStringList key;
    for (const SchemaColumn &c : columns)
        if (c.primaryKey)
            key << c.nameText();
    if (key.isEmpty() && rowKey)
        key = QString::fromLatin1(rowKey).split(u';');
    return key;
}

const SchemaColumn &SchemaTable::column(QStringView column) const
{
    if (const SchemaColumn *c = findColumn(column))
        return *c;
    throw Error(QStringLiteral("У схемі бази даних Зеври немає стовпця «%1.%2».").arg(nameText(), column));
}

std::span<const SchemaTable> Schema::all() { return tables; }

std::span<const SchemaIndex> Schema::indexes() { return zevra::data::indexes; }

const SchemaIndex &Schema::index(QStringView name)
{
    for (const SchemaIndex &i : zevra::data::indexes)
        if (sameName(i.name, name))
            return i;
    throw Error(QStringLiteral("У схемі бази даних Зеври немає індексу «%1».").arg(name));
}

QStringList Schema::tableNames()
{
    QStringList names;
    for (const SchemaTable &t : tables)
        if (!t.isView && t.sinceVersion == 1)
            names << t.nameText();
    return names;
}

const SchemaTable *Schema::findTable(QStringView table)
{
    for (const SchemaTable &t : tables)
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

const SchemaColumn *Schema::findColumn(QStringView table, QStringView column)
{
    const SchemaTable *t = findTable(table);
    return t ? t->findColumn(column) : nullptr;
}

const SchemaTable &Schema::table(QStringView table)
{
    if (const SchemaTable *t = findTable(table))
        return *t;
    throw Error(QStringLiteral("У схемі бази даних Зеври немає таблиці «%1».").arg(table));
}

const SchemaColumn &Schema::column(QStringView table, QStringView column)
{
    return Schema::table(table).column(column);
}

namespace {

QString columnDefinition(const SchemaTable &table, const SchemaColumn &c, bool sqlite)
{
    QString type;
    switch (c.type) {
    case T::Integer: type = sqlite ? QStringLiteral("INTEGER") : QStringLiteral("integer"); break;
    case T::SmallInt: type = sqlite ? QStringLiteral("INTEGER") : QStringLiteral("smallint"); break;
    case T::Text:
        type = sqlite ? QStringLiteral("TEXT") : c.size > 0 ? QStringLiteral("varchar(%1)").arg(c.size) : QStringLiteral("text");
        break;
    case T::DateTime: type = sqlite ? QStringLiteral("TEXT") : QStringLiteral("timestamp"); break;
    case T::Float: type = sqlite ? QStringLiteral("REAL") : QStringLiteral("double precision"); break;
    }
    QString definition = c.nameText() + u' ' + type;
    if (c.notNull)
        definition += QStringLiteral(" NOT NULL");
    if (c.primaryKey)
        definition += QStringLiteral(" PRIMARY KEY");
    // SQLite numbers an INTEGER PRIMARY KEY by itself: it is the rowid.
    if (c.generated && !sqlite)
        definition += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    if (sqlite && c.size > 0)
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)").arg(Schema::sizeConstraint(table, c), c.nameText()).arg(c.size);
    if (c.hasRange()) {
        // SQLite would store a text or a fraction in an INTEGER column.
        const QString range = QStringLiteral("%1 BETWEEN %2 AND %3").arg(c.nameText()).arg(c.minimum).arg(c.maximum);
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (%2)")
                          .arg(Schema::rangeConstraint(table, c),
                               sqlite ? QStringLiteral("%1 IS NULL OR (typeof(%1) = 'integer' AND %2)").arg(c.nameText(), range) : range);
    }
    if (c.references)
        definition += QStringLiteral(" REFERENCES %1 ON UPDATE CASCADE ON DELETE %2")
                          .arg(QLatin1String(c.references), c.deletedWithReferred ? QStringLiteral("CASCADE") : QStringLiteral("RESTRICT"));
    return definition;
}

// A constraint's name: the table's and the column's, a column named after its
// table not naming it twice ("tabel_hour_range").
QString constraintName(const SchemaTable &table, const SchemaColumn &column, const char *what)
{
    const QString prefix = table.nameText() + u'_';
    const QString columnName = column.nameText();
    return (columnName.startsWith(prefix, Qt::CaseInsensitive) ? columnName : prefix + columnName) + u'_' + QLatin1String(what);
}

} // namespace

QStringList Schema::firstVersionStatements(bool sqlite)
{
    QStringList statements;
    for (const SchemaTable &t : tables)
        if (!t.isView && t.sinceVersion == firstSchemaVersion && isOn(t, sqlite))
            statements << createStatement(t, sqlite);
    for (const SchemaIndex &i : zevra::data::indexes)
        if (i.sinceVersion == firstSchemaVersion)
            statements << createIndexStatement(i);
    for (const SchemaTable &t : tables)
        if (t.isView && t.sinceVersion == firstSchemaVersion)
            statements << createViewStatement(t, sqlite);
    return statements;
}

QString Schema::createStatement(const SchemaTable &table, bool sqlite)
{
    QStringList columns;
    for (const SchemaColumn &c : table.columns)
        if (table.hasColumnAt(c, table.sinceVersion))
            columns << QStringLiteral("  ") + columnDefinition(table, c, sqlite);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(table.nameText(), columns.join(QStringLiteral(",\n")));
}

QString Schema::addColumnStatement(const SchemaTable &table, const SchemaColumn &column, bool sqlite)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.nameText(), columnDefinition(table, column, sqlite));
}

QString Schema::createIndexStatement(const SchemaIndex &index)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.nameText(), QLatin1String(index.table), QLatin1String(index.columns));
}

QString Schema::createViewStatement(const SchemaTable &view, bool sqlite)
{
    QStringList columns;
    for (const SchemaColumn &c : view.columns)
        columns << c.nameText();
    return QStringLiteral("CREATE VIEW %1 AS\n  SELECT %2\n  FROM %3\n  WHERE %4")
        .arg(view.nameText(), columns.join(QStringLiteral(", ")), QLatin1String(view.viewOf),
             QLatin1String(sqlite ? view.viewWhereSqlite : view.viewWhereServer));
}

QString Schema::sizeConstraint(const SchemaTable &table, const SchemaColumn &column)
{
    return constraintName(table, column, "size");
}

QString Schema::rangeConstraint(const SchemaTable &table, const SchemaColumn &column)
{
    return constraintName(table, column, "range");
}

} // namespace zevra::data
