#include "auth/PasswordHash.h"
#include "cli/Commands.h"
#include "app/DatabaseCreation.h"
#include "app/DemoData.h"
#include "data/Database.h"

#include <QDate>

namespace zevra::cli {

namespace {

// The demo data's sizes: the largest is ten times the benchmarks' ten years of an enterprise.
constexpr int mostDemoEmployees = 100000;
constexpr int mostDemoAbsences = 10000000;

int demoCount(const Invocation &inv, const QString &name, int fallback, int most)
{
    if (!inv.options.contains(name))
        return fallback;
    bool ok = false;
    const int value = inv.option(name).toInt(&ok);
    if (!ok || value < 1 || value > most)
        throw UsageError(QStringLiteral("--%1 має бути цілим числом від 1 до %2, а не «%3».").arg(name).arg(most).arg(shownInput(inv.option(name))));
    return value;
}

} // namespace

int initCommand(const Invocation &inv, QTextStream &out)
{
    if (!inv.words.isEmpty())
        throw UsageError(QStringLiteral("Команда init не приймає «%1». Довідка: zevra --help").arg(shownInput(inv.words.join(u' '))));
    const bool demo = inv.has(QStringLiteral("demo"));
    if (!demo && (inv.options.contains(QStringLiteral("employees")) || inv.options.contains(QStringLiteral("absences"))))
        throw UsageError(QStringLiteral("--employees і --absences діють лише разом із --demo."));
    app::DemoSize size;
    size.employees = demoCount(inv, QStringLiteral("employees"), size.employees, mostDemoEmployees);
    size.absences = demoCount(inv, QStringLiteral("absences"), size.absences, mostDemoAbsences);

    QString password;
    const QString location = data::Database::defaultLocation(inv.database);
    app::createDatabase(location, [&](data::Database &created) {
        if (!demo)
            return;
        app::writeDemoData(created, size, QDate::currentDate());
        password = auth::generatePassword();
        app::addUser(created, QStringLiteral("admin"), password);
    });
    // A file built apart was written under another name; the clerk knows it by this one.
    out << QStringLiteral("Базу даних створено: %1\n").arg(data::Database::shownLocation(location));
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
