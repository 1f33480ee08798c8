#include "cli/Commands.h"

#include "app/EmployeeImport.h"
#include "data/Database.h"

#include <QDate>

namespace zevra::cli {

namespace {

const QString usageText = QStringLiteral("Вкажіть: zevra employees import ФАЙЛ.csv|.xlsx [--update [--date ДАТА]] [--create-units] або zevra employees export ФАЙЛ.csv|.xlsx");

void checkFormat(const QString &file)
{
    if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) && !file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        throw Error(QStringLiteral("Працівників читають і записують у файл .csv або .xlsx, а не «%1».").arg(shownInput(file)));
}

int importEmployees(const Invocation &inv, const QString &file, QTextStream &out)
{
    app::EmployeeImportOptions options;
    options.update = inv.has(QStringLiteral("update"));
    options.createUnits = inv.has(QStringLiteral("create-units"));
    if (inv.options.contains(QStringLiteral("date"))) {
        if (!options.update)
            throw Error(QStringLiteral("--date задають лише разом з --update: з цієї дати записуються переведення."));
        options.from = inv.dateOption(QStringLiteral("date"));
    }
    auto database = data::Database::open(data::Database::defaultLocation(inv.database));
    const app::EmployeeImportPlan plan = app::checkEmployeeFile(*database, file, options);
    if (!plan.errors.isEmpty())
        throw Error(QStringLiteral("Працівників не імпортовано: у файлі є помилки, нічого не записано.\n") + plan.errors.join(u'\n'));
    const auto [added, updated] = app::importEmployees(*database, plan, options);
    out << QStringLiteral("Імпортовано працівників: додано %1, оновлено %2.\n").arg(added).arg(updated);
    return 0;
}

} // namespace

int employeesCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words.size() != 2)
        throw Error(usageText);
    const QString &action = inv.words[0];
    const QString &file = inv.words[1];
    checkFormat(file);
    if (action == u"import")
        return importEmployees(inv, file, out);
    if (action != u"export" || inv.has(QStringLiteral("update")) || inv.has(QStringLiteral("create-units")) || inv.options.contains(QStringLiteral("date")))
        throw Error(usageText);
    auto database = data::Database::open(data::Database::defaultLocation(inv.database));
    const int rows = app::exportEmployees(*database, file, QDate::currentDate());
    out << QStringLiteral("Записано працівників: %1 у файл %2.\n").arg(rows).arg(file);
    return 0;
}

} // namespace zevra::cli
