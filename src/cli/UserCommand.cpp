#include "auth/PasswordHash.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace zevra::cli {

namespace {

// A password is kept whole or refused: NUL would end it early in a C string.
QString withoutNul(const QString &password)
{
    if (password.contains(QChar(u'\0')))
        throw Error(QStringLiteral("Пароль містить символ NUL, тож його не прийнято; нічого не змінено."));
    return password;
}

QString askPassword(const Invocation &inv)
{
    if (inv.has(QStringLiteral("password-stdin")))
        return withoutNul(readLine({}, false));
    const QString first = withoutNul(readLine(QStringLiteral("Пароль: "), true));
    const QString second = readLine(QStringLiteral("Ще раз: "), true);
    if (first != second)
        throw Error(QStringLiteral("Паролі не збігаються; нічого не змінено."));
    return first;
}

// A login the clerk can type into the login dialog and read in a list.
void checkLoginName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral("Ім'я користувача не може бути порожнім або з самих пропусків."));
    // A byte sequence that is no UTF-8 arrives as U+FFFD.
    if (name.contains(QChar(QChar::ReplacementCharacter)))
        throw Error(QStringLiteral("Ім'я користувача не є правильним текстом UTF-8."));
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph
            || c.category() == QChar::Other_Format)
            throw Error(QStringLiteral("Ім'я користувача містить розрив рядка або інший керівний символ."));
}

int countAllUsers(data::Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM users"));
    return q.next() ? q.value(0).toInt() : 0;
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
        throw UsageError(QStringLiteral("Вкажіть дію: zevra user add|passwd|remove|list [ІМ'Я]."));
    if (needsName && inv.words.size() < 2)
        throw UsageError(QStringLiteral("Вкажіть ім'я користувача: zevra user %1 ІМ'Я.").arg(action));
    if (inv.words.size() > (needsName ? 2 : 1))
        throw UsageError(QStringLiteral("Зайві слова: «%1».").arg(inv.words.mid(needsName ? 2 : 1).join(u' ')));
    if (needsName)
        checkLoginName(name);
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
        try {
            db->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"), {name, auth::hashPassword(password)}, QStringLiteral("users"));
        } catch (const DatabaseError &error) {
            // Another `zevra user add` of the same login got there first.
            if (error.kind() == DatabaseError::Kind::Constraint && countUsers(*db, name) > 0)
                throw Error(QStringLiteral("Користувач «%1» уже є. Змінити пароль: zevra user passwd %1").arg(name));
            throw;
        }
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
        if (countAllUsers(*db) <= existing && !inv.has(QStringLiteral("force")))
            throw Error(QStringLiteral("«%1» — останній користувач: без нього ніхто не ввійде в програму. Спершу додайте іншого "
                                       "(zevra user add ІМ'Я) або, якщо так і треба, повторіть команду з --force. Нічого не змінено.")
                            .arg(name));
        db->exec(QStringLiteral("DELETE FROM users WHERE user_name = ?"), {name});
        out << QStringLiteral("Користувача «%1» вилучено.\n").arg(name);
    }
    return 0;
}

} // namespace zevra::cli
