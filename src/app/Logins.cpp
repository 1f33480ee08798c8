#include "app/Logins.h"

#include "app/Units.h"
#include "auth/PasswordHash.h"
#include "base/Errors.h"
#include "data/Database.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace zevra::app {

using data::Access;
using data::Action;
using data::Role;

namespace {

// The role's row and units, in place of what the login had.
void storeRole(data::Database &database, const QString &login, Role role, const QStringList &units)
{
    if (!Access::takesUnits(role) && !units.isEmpty())
        throw ValidationError(Access::unitsNotTakenText(role));
    for (const QString &unit : units)
        existingUnit(database, unit);
    database.exec(QStringLiteral("DELETE FROM role_unit WHERE ru_login = ?"), {login});
    database.exec(QStringLiteral("DELETE FROM user_role WHERE ur_login = ?"), {login});
    database.exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) VALUES (?, ?)"), {login, Access::code(role)},
                  QStringLiteral("user_role"));
    for (const QString &unit : units)
        database.exec(QStringLiteral("INSERT INTO role_unit (ru_login, ru_unit) VALUES (?, ?)"), {login, unit},
                      QStringLiteral("role_unit"));
}

void requirePassword(const QString &password)
{
    if (password.isEmpty())
        throw ValidationError(QStringLiteral("Пароль не може бути порожнім; нічого не змінено."));
}

} // namespace

bool loginExists(data::Database &database, const QString &login)
{
    return database.exec(QStringLiteral("SELECT 1 FROM users WHERE user_name = ?"), {login}).next();
}

QList<LoginRole> loginRoles(data::Database &database)
{
    QList<LoginRole> logins;
    QSqlQuery q = database.exec(QStringLiteral("SELECT u.user_name, r.ur_role FROM users u LEFT JOIN user_role r ON r.ur_login = u.user_name "
                                               "WHERE u.user_name IS NOT NULL ORDER BY u.user_name"));
    while (q.next())
        logins.append({q.value(0).toString(), Access::roleFromText(q.value(1).toString()).value_or(Role::Viewer), {}});
    for (LoginRole &login : logins) {
        QSqlQuery units = database.exec(QStringLiteral("SELECT ru_unit FROM role_unit WHERE ru_login = ? ORDER BY ru_unit"), {login.login});
        while (units.next())
            login.units << units.value(0).toString();
    }
    return logins;
}

std::optional<Role> defaultNewRole(data::Database &database)
{
    QSqlQuery q = database.exec(QStringLiteral("SELECT 1 FROM user_role WHERE ur_role <> ?"), {Access::code(Role::Administrator)});
    if (q.next())
        return std::nullopt;
    return Role::Administrator;
}

void addLogin(data::Database &database, const QString &login, const QString &password, Role role, const QStringList &units)
{
    Access::require(database, Action::ManageUsers);
    requirePassword(password);
    data::Transaction transaction(database, data::Database::Lock::Write);
    if (loginExists(database, login))
        throw ValidationError(QStringLiteral("Користувач «%1» уже є.").arg(shownInput(login)));
    database.exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"), {login, auth::hashPassword(password)},
                  QStringLiteral("users"));
    storeRole(database, login, role, units);
    transaction.commit();
}

void setRole(data::Database &database, const QString &login, Role role, const QStringList &units)
{
    Access::require(database, Action::ManageUsers);
    data::Transaction transaction(database, data::Database::Lock::Write);
    if (!loginExists(database, login))
        throw ValidationError(QStringLiteral("Користувача «%1» немає.").arg(shownInput(login)));
    storeRole(database, login, role, units);
    transaction.commit();
}

void changePassword(data::Database &database, const QString &login, const QString &password)
{
    Access::require(database, Action::ManageUsers);
    requirePassword(password);
    database.exec(QStringLiteral("UPDATE users SET user_pasw = ? WHERE user_name = ?"), {auth::hashPassword(password), login});
}

void removeLogin(data::Database &database, const QString &login, bool lastToo)
{
    Access::require(database, Action::ManageUsers);
    data::Transaction transaction(database, data::Database::Lock::Write);
    QSqlQuery others = database.exec(QStringLiteral("SELECT count(*) FROM users WHERE user_name <> ? OR user_name IS NULL"), {login});
    if (!lastToo && others.next() && others.value(0).toInt() == 0)
        throw ValidationError(QStringLiteral("«%1» — останній користувач: без нього ніхто не ввійде в програму. Нічого не змінено.")
                                  .arg(shownInput(login)));
    database.exec(QStringLiteral("DELETE FROM role_unit WHERE ru_login = ?"), {login});
    database.exec(QStringLiteral("DELETE FROM user_role WHERE ur_login = ?"), {login});
    database.exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {login});
    transaction.commit();
}

QStringList unitsFromText(const QString &text)
{
    QStringList units;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        if (!units.contains(part))
            units << part;
    return units;
}

} // namespace zevra::app
