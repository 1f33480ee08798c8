#include "auth/PasswordHash.h"
#include "cli/Commands.h"
#include "cli/DatabaseCreation.h"
#include "cli/DemoData.h"
#include "data/Database.h"

#include <QDate>

namespace zevra::cli {

namespace {

int positiveNumber(const Invocation &inv, const QString &name, int fallback)
{
    if (!inv.options.contains(name))
        return fallback;
    bool ok = false;
    const int value = inv.option(name).toInt(&ok);
    if (!ok || value < 1)
        throw Error(QStringLiteral("--%1 має бути додатним цілим числом, а не «%2».").arg(name, inv.option(name)));
    return value;
}

} // namespace

int initCommand(const Invocation &inv, QTextStream &out)
{
    if (!inv.words.isEmpty())
        throw Error(QStringLiteral("Команда init не приймає «%1». Довідка: zevra --help").arg(shownInput(inv.words.join(u' '))));
    const bool demo = inv.has(QStringLiteral("demo"));
    if (!demo && (inv.options.contains(QStringLiteral("employees")) || inv.options.contains(QStringLiteral("absences"))))
        throw Error(QStringLiteral("--employees і --absences діють лише разом із --demo."));
    DemoSize size;
    size.employees = positiveNumber(inv, QStringLiteral("employees"), size.employees);
    size.absences = inv.options.contains(QStringLiteral("absences")) ? positiveNumber(inv, QStringLiteral("absences"), 1) : 0;

    QString password;
    const auto database = createDatabase(data::Database::defaultLocation(inv.database), [&](data::Database &created) {
        if (!demo)
            return;
        writeDemoData(created, size, QDate::currentDate());
        password = auth::generatePassword();
        addUser(created, QStringLiteral("admin"), password);
    });
    out << QStringLiteral("Базу даних створено: %1\n").arg(database->location());
    if (demo) {
        out << QStringLiteral("Додано приклад даних: %1 працівників.\n").arg(size.employees);
        out << QStringLiteral("Користувач: admin\nПароль: %1\n").arg(password);
        out << QStringLiteral("Запишіть пароль: більше він не буде показаний. Змінити його: zevra user passwd admin\n");
    } else {
        out << QStringLiteral("Додайте користувача: zevra user add ІМ'Я\n");
    }
    return 0;
}

} // namespace zevra::cli
