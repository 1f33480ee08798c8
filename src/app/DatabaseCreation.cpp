#include "app/DatabaseCreation.h"

#include "app/Logins.h"

#include "auth/PasswordHash.h"
#include "app/TargetDatabase.h"
#include "data/Database.h"
#include "data/NewDatabaseFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDate>
#include <QSqlQuery>

namespace zevra::app {

namespace {

// A database without a working period would open on the zero date, a month
// whose every date the timesheet refuses: it starts on the current month.
void startOnCurrentMonth(data::Database &database)
{
    if (database.exec(QStringLiteral("SELECT 1 FROM data_per")).next())
        return;
    const QDate today = QDate::currentDate();
    database.exec(QStringLiteral("INSERT INTO data_per (Data) VALUES (?)"),
                  {database.dialect().dateTimeToDb(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)))},
                  QStringLiteral("data_per"));
}

} // namespace

void createDatabase(const QString &location, const DatabaseFilling &fill, const data::Session &session)
{
    fillTargetDatabase(location, [&](data::Database &database) {
        data::Transaction transaction(database);
        database.createSchema();
        if (fill)
            fill(database);
        startOnCurrentMonth(database);
        transaction.commit();
    }, data::ReferenceCheck::OnceWhole, session);
}

void checkNewLogin(const QString &name, const QString &password, const QString &repeated)
{
    if (name.trimmed().isEmpty())
        throw ValidationError(QStringLiteral("Введіть ім'я користувача, з яким ви входитимете в програму."));
    const int longest = data::Schema::column(u"users", u"user_name").size;
    if (name.toUcs4().size() > longest) // characters, as the database counts them
        throw ValidationError(QStringLiteral("Ім'я користувача задовге: щонайбільше %1 знаків.").arg(longest));
    if (password.isEmpty())
        throw ValidationError(QStringLiteral("Введіть пароль: без пароля вхід у програму не захищений."));
    if (password != repeated)
        throw ValidationError(QStringLiteral("Паролі не збігаються: введіть пароль двічі однаково."));
}

void addUser(data::Database &database, const QString &name, const QString &password)
{
    // The first login manages the others.
    addLogin(database, name, password, data::Role::Administrator, {});
}

} // namespace zevra::app
