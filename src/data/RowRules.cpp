#include "data/RowRules.h"

#include "base/Errors.h"
#include "calendar/TimesheetCodes.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/EnterpriseDetails.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

namespace zevra::data {

namespace {

// A day of the calendar has no more hours than the timesheet's day.
constexpr double maximumDayHours = 24;

QDate dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QString title(QStringView table, QStringView column) { return Schema::column(table, column).titleText(); }

// Hours of a day of the calendar: none, or from 0 to 24.
void checkDayHours(QStringView table, QStringView column, const RowRules::Row &row)
{
    if (!row.isWritten(column) || row.value(column).isNull())
        return;
    const double hours = row.value(column).toDouble();
    if (hours < 0 || hours > maximumDayHours)
        throw ValidationError(QStringLiteral("«%1» не підходить для поля «%2»: у дні від 0 до %3 годин.")
                                  .arg(dates::appLocale().toString(hours), title(table, column))
                                  .arg(maximumDayHours));
}

// Whether another row of the table already holds the key about to be written.
bool keyTaken(const Database &db, QStringView table, QStringView column, const QVariant &value, const RowRules::Row &row)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column);
    QVariantList values{value};
    if (!row.isNew()) {
        sql += QStringLiteral(" AND NOT (%1)").arg(db.dialect().rowIdPredicate());
        values << row.rowId();
    }
    return db.exec(sql, values).next();
}

QVariant dateToDb(const Database &db, const QDate &date) { return db.dialect().dateTimeToDb(QDateTime(date, QTime(0, 0))); }

void checkWorkWeek(const Database &, RowRules::Row &row) { checkDayHours(u"work_week", u"week_hours", row); }

void checkSpecialDay(const Database &db, RowRules::Row &row)
{
    checkDayHours(u"special_day", u"special_hours", row);
    const QDate date = dateOf(row.value(u"special_date"));
    if (row.isWritten(u"special_date") && date.isValid() && keyTaken(db, u"special_day", u"special_date", dateToDb(db, date), row))
        throw ValidationError(QStringLiteral("День %1 уже є в календарі: змініть його рядок, а не додавайте ще один.")
                                  .arg(dates::shortDate(date)));
}

void checkMartialLaw(const Database &db, RowRules::Row &row)
{
    const QDate begin = dateOf(row.value(u"martial_begin"));
    const QDate end = dateOf(row.value(u"martial_end"));
    if (begin.isValid() && end.isValid() && end < begin)
        throw ValidationError(QStringLiteral("Воєнний стан не може закінчитися раніше, ніж почався: початок %1, кінець %2.")
                                  .arg(dates::shortDate(begin), dates::shortDate(end)));
    if (row.isWritten(u"martial_begin") && begin.isValid() && keyTaken(db, u"martial_law", u"martial_begin", dateToDb(db, begin), row))
        throw ValidationError(QStringLiteral("Період воєнного стану з %1 уже є: змініть його рядок.").arg(dates::shortDate(begin)));
}

void checkTimesheetCode(const Database &db, RowRules::Row &row)
{
    if (row.isWritten(u"code_letter")) {
        const QString typed = row.text(u"code_letter");
        if (typed.isEmpty())
            throw ValidationError(QStringLiteral("Вкажіть літерний код."));
        const QString letter = calendar::foldedCodeLetter(typed);
        if (letter.isEmpty())
            throw ValidationError(QStringLiteral("Літерний код «%1» не підходить: лише великі літери української абетки, "
                                                 "без цифр і пробілів, наприклад ТН.")
                                      .arg(shownInput(typed)));
        row.setValue(u"code_letter", letter);
        if (keyTaken(db, u"timesheet_code", u"code_letter", letter, row))
            throw ValidationError(QStringLiteral("Код «%1» уже є в довіднику: код має бути єдиним.").arg(letter));
    }
    if (row.isWritten(u"code_digit")) {
        static const QRegularExpression twoDigits(QStringLiteral("^\\d\\d$"));
        const QString digit = row.text(u"code_digit");
        if (!twoDigits.match(digit).hasMatch())
            throw ValidationError(QStringLiteral("Цифровий код має складатися з двох цифр, наприклад 08."));
        row.setValue(u"code_digit", digit);
        if (keyTaken(db, u"timesheet_code", u"code_digit", digit, row))
            throw ValidationError(QStringLiteral("Цифровий код %1 уже є в довіднику: код має бути єдиним.").arg(digit));
    }
    if (row.has(u"code_group") && row.value(u"code_group").isNull())
        throw ValidationError(QStringLiteral("Оберіть графу табеля, у якій враховується код."));
}

void checkEnterprise(const Database &, RowRules::Row &row)
{
    if (row.isWritten(u"ent_edrpou")) {
        EnterpriseDetails::checkCode(row.text(u"ent_edrpou"));
        if (!row.value(u"ent_edrpou").isNull())
            row.setValue(u"ent_edrpou", row.text(u"ent_edrpou"));
    }
}

// A code some reasons have is not deleted: the engine would refuse it
// without saying which reasons hold to it.
void checkCodeDeleted(const Database &db, const RowRules::Row &row)
{
    const QString letter = row.text(u"code_letter");
    QSqlQuery holding = db.exec(QStringLiteral("SELECT name_nevih FROM reason_code JOIN reason ON id_nevih = rc_id_nevih "
                                               "WHERE rc_code = ? ORDER BY id_nevih"),
                                {letter});
    QStringList reasons;
    while (holding.next())
        reasons << QStringLiteral("«%1»").arg(holding.value(0).toString().trimmed());
    if (!reasons.isEmpty())
        throw ValidationError(QStringLiteral("Код «%1» мають причини невиходів: %2. Спершу дайте їм інший код у «Коди причин невиходів».")
                                  .arg(letter, reasons.join(QStringLiteral(", "))));
}

struct TableRule
{
    const char16_t *table;
    void (*check)(const Database &, RowRules::Row &);
};

// A login's role row names a login there is, and keeps its login: a login is
// added, with its password, and removed as a whole (app/Logins).
void checkUserRole(const Database &db, RowRules::Row &row)
{
    if (!row.isNew() && row.isWritten(u"ur_login"))
        throw ValidationError(QStringLiteral("Логін користувача не змінюють: додайте нового користувача, а цього вилучіть."));
    if (row.isNew() && !db.exec(QStringLiteral("SELECT 1 FROM users WHERE user_name = ?"), {row.text(u"ur_login")}).next())
        throw ValidationError(QStringLiteral("Користувача «%1» немає: його додають кнопкою «Додати…» разом із паролем.")
                                  .arg(shownInput(row.text(u"ur_login"))));
    if (row.isWritten(u"ur_role") && !Access::roleFromText(row.text(u"ur_role")))
        throw ValidationError(QStringLiteral("Оберіть роль зі списку."));
    // A role that reaches every unit keeps no units of its own.
    if (row.isWritten(u"ur_role") && !Access::takesUnits(*Access::roleFromText(row.text(u"ur_role"))))
        db.exec(QStringLiteral("DELETE FROM role_unit WHERE ru_login = ?"), {row.text(u"ur_login")});
}

// A unit is given to a role that takes units, and only a unit of the book.
void checkRoleUnit(const Database &db, RowRules::Row &row)
{
    QSqlQuery role = db.exec(QStringLiteral("SELECT ur_role FROM user_role WHERE ur_login = ?"), {row.text(u"ru_login")});
    const std::optional<Role> given = role.next() ? Access::roleFromText(role.value(0).toString()) : std::nullopt;
    if (given && !Access::takesUnits(*given))
        throw ValidationError(Access::unitsNotTakenText(*given));
    if (row.isWritten(u"ru_unit") && !db.exec(QStringLiteral("SELECT 1 FROM units WHERE unit_code = ?"), {row.text(u"ru_unit")}).next())
        throw ValidationError(QStringLiteral("Підрозділу з кодом «%1» немає в довіднику.").arg(shownInput(row.text(u"ru_unit"))));
}

constexpr TableRule rules[] = {
    {u"user_role", checkUserRole},
    {u"role_unit", checkRoleUnit},
    {u"work_week", checkWorkWeek},
    {u"special_day", checkSpecialDay},
    {u"martial_law", checkMartialLaw},
    {u"timesheet_code", checkTimesheetCode},
    {u"enterprise", checkEnterprise},
};

} // namespace

void RowRules::Row::add(const QString &column, QVariant *value, bool changed) { m_columns << Column{column, value, changed}; }

const RowRules::Row::Column *RowRules::Row::find(QStringView column) const
{
    for (const Column &c : m_columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant RowRules::Row::value(QStringView column) const
{
    const Column *c = find(column);
    return c ? *c->value : QVariant();
}

bool RowRules::Row::isWritten(QStringView column) const
{
    const Column *c = find(column);
    return c && (m_isNew || c->changed);
}

void RowRules::Row::setValue(QStringView column, const QVariant &value)
{
    if (const Column *c = find(column))
        *c->value = value;
}

void RowRules::applyToDelete(const Database &db, QStringView table, const Row &row)
{
    if (table.compare(u"timesheet_code", Qt::CaseInsensitive) == 0)
        checkCodeDeleted(db, row);
}

void RowRules::apply(const Database &db, QStringView table, Row &row)
{
    for (const TableRule &rule : rules)
        if (table.compare(QStringView(rule.table), Qt::CaseInsensitive) == 0)
            rule.check(db, row);
}

} // namespace zevra::data
