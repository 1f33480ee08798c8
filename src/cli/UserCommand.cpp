#include "auth/PasswordHash.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace zevra::cli {

namespace {

QString askPassword(const Invocation &inv)
{
    if (inv.has(QStringLiteral("password-stdin")))
        return readLine({}, false);
    const QString first = readLine(QStringLiteral("Пароль: "), true);
    const QString second = readLine(QStringLiteral("Ще раз: "), true);
    if (first != second)
        throw Error(QStringLiteral("Паролі не збігаються; нічого не змінено."));
    return first;
}

int countUsers(data::Database &db, const QString &name)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM users WHERE user_name = ?"), {name});
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

int userCommand(const Invocation &inv, QTextStream &out)
{
    const QString action = inv.words.value(0);
    const QString name = inv.words.value(1);
    const bool needsName = action == u"add" || action == u"passwd" || action == u"remove";
    if (!needsName && action != u"list")
        throw Error(QStringLiteral("Вкажіть дію: zevra user add|passwd|remove|list [ІМ'Я]."));
    if (needsName && name.isEmpty())
        throw Error(QStringLiteral("Вкажіть ім'я користувача: zevra user %1 ІМ'Я.").arg(action));
    if (inv.words.size() > (needsName ? 2 : 1))
        throw Error(QStringLiteral("Зайві слова: «%1».").arg(inv.words.mid(needsName ? 2 : 1).join(u' ')));
    const int longest = data::Schema::column(u"users", u"user_name").size;
    if (name.toUcs4().size() > longest) // characters, as the database counts them
        throw Error(QStringLiteral("Ім'я користувача задовге: щонайбільше %1 знаків.").arg(longest));

    auto db = data::Database::open(data::Database::defaultLocation(inv.database));
    if (action == u"list") {
        QSqlQuery q = db->exec(QStringLiteral("SELECT user_name FROM users ORDER BY user_name"));
        while (q.next())
            out << q.value(0).toString() << '\n';
        return 0;
    }
    const int existing = countUsers(*db, name);
    if (action == u"add") {
        if (existing > 0)
            throw Error(QStringLiteral("Користувач «%1» уже є. Змінити пароль: zevra user passwd %1").arg(name));
        const QString password = askPassword(inv);
        if (password.isEmpty())
            throw Error(QStringLiteral("Пароль не може бути порожнім; користувача не додано."));
        db->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"), {name, auth::hashPassword(password)});
        out << QStringLiteral("Користувача «%1» додано.\n").arg(name);
        return 0;
    }
    if (existing == 0)
        throw Error(QStringLiteral("Користувача «%1» немає.").arg(name));
    if (action == u"passwd") {
        const QString password = askPassword(inv);
        if (password.isEmpty())
            throw Error(QStringLiteral("Пароль не може бути порожнім; нічого не змінено."));
        db->exec(QStringLiteral("UPDATE users SET user_pasw = ? WHERE user_name = ?"), {auth::hashPassword(password), name});
        out << QStringLiteral("Пароль користувача «%1» змінено.\n").arg(name);
    } else {
        db->exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {name});
        out << QStringLiteral("Користувача «%1» вилучено.\n").arg(name);
    }
    return 0;
}

} // namespace zevra::cli
