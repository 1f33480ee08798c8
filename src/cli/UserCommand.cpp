#include "app/Logins.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/ServerRoles.h"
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

data::Role roleNamed(const QString &text)
{
    const std::optional<data::Role> role = data::Access::roleFromText(text);
    if (!role) {
        QStringList names;
        for (data::Role known : data::Access::roles())
            names << data::Access::title(known);
        throw UsageError(QStringLiteral("Невідома роль «%1»: вкажіть одну з таких: %2.").arg(shownInput(text), names.join(QStringLiteral(", "))));
    }
    return *role;
}

QString roleLine(const app::LoginRole &login)
{
    QString line = QStringLiteral("%1: %2").arg(login.login, data::Access::title(login.role));
    if (data::Access::takesUnits(login.role))
        line += login.units.isEmpty() ? QStringLiteral(", підрозділів не надано") : QStringLiteral(", підрозділи ") + login.units.join(QStringLiteral(", "));
    return line;
}

} // namespace

int userCommand(const Invocation &inv, QTextStream &out)
{
    const QString action = inv.words.value(0);
    const QString name = inv.words.value(1);
    const bool needsName = action == u"add" || action == u"passwd" || action == u"remove" || action == u"role";
    if (!needsName && action != u"list" && action != u"sync")
        throw UsageError(QStringLiteral("Вкажіть дію: zevra user add|role|passwd|remove|list|sync [ІМ'Я]."));
    if (needsName && inv.words.size() < 2)
        throw UsageError(QStringLiteral("Вкажіть ім'я користувача: zevra user %1 ІМ'Я.").arg(action));
    const int words = action == u"role" ? 3 : needsName ? 2 : 1;
    if (inv.words.size() > words)
        throw UsageError(QStringLiteral("Зайві слова: «%1».").arg(inv.words.mid(words).join(u' ')));
    if (inv.options.contains(QStringLiteral("role")) && action != u"add")
        throw UsageError(QStringLiteral("--role задають лише з add; іншому користувачеві роль дає zevra user role ІМ'Я РОЛЬ."));
    if (inv.options.contains(QStringLiteral("units")) && action != u"add" && action != u"role")
        throw UsageError(QStringLiteral("--units задають лише з add або role."));
    if (needsName)
        checkLoginName(name);
    const int longest = data::Schema::column(u"users", u"user_name").size;
    if (name.toUcs4().size() > longest) // characters, as the database counts them
        throw Error(QStringLiteral("Ім'я користувача задовге: щонайбільше %1 знаків.").arg(longest));
    const QStringList units = app::unitsFromText(inv.option(QStringLiteral("units")));

    auto db = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    if (action == u"list") {
        QSqlQuery q = db->exec(QStringLiteral("SELECT user_name FROM users ORDER BY user_name"));
        while (q.next())
            out << q.value(0).toString() << '\n';
        return 0;
    }
    if (action == u"sync") {
        for (const QString &line : data::ServerRoles::apply(*db))
            out << line << '\n';
        out << QStringLiteral("Ролі сервера відповідають ролям користувачів.\n");
        return 0;
    }
    const bool exists = app::loginExists(*db, name);
    if (action == u"add") {
        // Refused before the password is asked, so that nobody types it for nothing.
        data::Access::require(*db, data::Action::ManageUsers);
        if (exists)
            throw Error(QStringLiteral("Користувач «%1» уже є. Змінити пароль: zevra user passwd %1").arg(name));
        std::optional<data::Role> role = inv.options.contains(QStringLiteral("role")) ? roleNamed(inv.option(QStringLiteral("role")))
                                                                                     : app::defaultNewRole(*db);
        if (!role)
            throw UsageError(QStringLiteral("Користувачі вже мають різні ролі: вкажіть роль нового, --role адміністратор|кадровик|табельник|перегляд."));
        const QString password = askPassword(inv);
        if (password.isEmpty())
            throw Error(QStringLiteral("Пароль не може бути порожнім; користувача не додано."));
        try {
            app::addLogin(*db, name, password, *role, units);
        } catch (const DatabaseError &error) {
            // Another `zevra user add` of the same login got there first.
            if (error.kind() == DatabaseError::Kind::Constraint && app::loginExists(*db, name))
                throw Error(QStringLiteral("Користувач «%1» уже є. Змінити пароль: zevra user passwd %1").arg(name));
            throw;
        }
        out << QStringLiteral("Користувача «%1» додано з роллю «%2».\n").arg(name, data::Access::title(*role));
        return 0;
    }
    if (!exists)
        throw Error(QStringLiteral("Користувача «%1» немає.").arg(name));
    if (action == u"role") {
        if (inv.words.size() == 3)
            app::setRole(*db, name, roleNamed(inv.words[2]), units);
        for (const app::LoginRole &login : app::loginRoles(*db))
            if (login.login == name)
                out << roleLine(login) << '\n';
        if (inv.words.size() == 3 && !db->dialect().isSqlite())
            out << QStringLiteral("На сервері роль діятиме після zevra user sync.\n");
        return 0;
    }
    if (action == u"passwd") {
        data::Access::require(*db, data::Action::ManageUsers);
        const QString password = askPassword(inv);
        if (password.isEmpty())
            throw Error(QStringLiteral("Пароль не може бути порожнім; нічого не змінено."));
        app::changePassword(*db, name, password);
        out << QStringLiteral("Пароль користувача «%1» змінено.\n").arg(name);
    } else {
        // The last login is the application's rule; the command line adds its way round it.
        try {
            app::removeLogin(*db, name, inv.has(QStringLiteral("force")));
        } catch (const ValidationError &) {
            throw Error(QStringLiteral("«%1» — останній користувач: без нього ніхто не ввійде в програму. Спершу додайте іншого "
                                       "(zevra user add ІМ'Я) або, якщо так і треба, повторіть команду з --force. Нічого не змінено.")
                            .arg(name));
        }
        out << QStringLiteral("Користувача «%1» вилучено.\n").arg(name);
    }
    return 0;
}

} // namespace zevra::cli
