#include "cli/Commands.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/LogIntegrity.h"
#include "data/QueryObject.h"
#include "data/SavedFile.h"
#include "dates/DateFormat.h"
#include "export/CsvWriter.h"

#include <QDir>

namespace zevra::cli {

namespace {

// The log as a table: the moment in local time, the table and the operation
// as the clerk calls them, the values before and after as the engine wrote them.
exports::ExportTable logTable(data::Database &db, const data::ChangeLogFilter &filter)
{
    const data::ChangeLog::Query select = data::ChangeLog::select(db, filter);
    data::QueryObject query(&db);
    query.setSql(select.sql);
    for (const auto &[name, value] : select.parameters)
        query.setParameter(name, value);
    query.open();
    exports::ExportTable table;
    table.headers = QStringList{QStringLiteral("Час зміни"), QStringLiteral("Користувач"), QStringLiteral("Таблиця"), QStringLiteral("Дія"),
                                QStringLiteral("Запис"), QStringLiteral("Таб №"), QStringLiteral("До зміни"), QStringLiteral("Після зміни")};
    const auto value = [&](const char *name) { return query.fieldByName(QLatin1String(name))->asString(); };
    for (query.first(); !query.eof(); query.next())
        table.addRow({data::ChangeLog::localTime(value("changed_at")), value("login"), data::ChangeLog::tableTitle(value("table_name")),
                      data::ChangeLog::operationTitle(value("operation")), value("row_key"), value("tab_N"), value("before_values"),
                      value("after_values")});
    return table;
}

// The log and the closed months checked: what was found, exit 1 when anything
// was changed round the program.
int verifyLog(const Invocation &inv, QTextStream &out)
{
    for (const char *other : {"from", "to", "login", "employee", "output"})
        if (inv.options.contains(QLatin1String(other)))
            throw UsageError(QStringLiteral("--verify не поєднується з --%1: перевіряється весь журнал. Використання: zevra log --verify")
                                 .arg(QLatin1String(other)));
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    const data::LogIntegrityReport report = data::LogIntegrity::check(*db);
    out << report.text() << u'\n';
    return report.isClean() ? 0 : 1;
}

} // namespace

int logCommand(const Invocation &inv, QTextStream &out)
{
    if (!inv.words.isEmpty())
        throw UsageError(QStringLiteral("Зайві слова: «%1». Використання: zevra log [--from Д --to Д] [--login Л] [--employee N] [--output ФАЙЛ.csv] "
                                        "або zevra log --verify")
                        .arg(shownInput(inv.words.join(u' '))));
    if (inv.has(QStringLiteral("verify")))
        return verifyLog(inv, out);
    data::ChangeLogFilter filter;
    filter.from = inv.dateOption(QStringLiteral("from"));
    filter.to = inv.dateOption(QStringLiteral("to"));
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw Error(QStringLiteral("Дата --from пізніша за --to."));
    filter.login = inv.option(QStringLiteral("login"));
    if (const std::optional<qint64> employee = inv.employeeOption())
        filter.employee = int(*employee);
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    const exports::ExportTable table = logTable(*db, filter);
    // As the reports' CSV: the locale's separator, a byte-order mark, CRLF.
    const QByteArray csv = exports::CsvWriter(db->locale()).text(table);
    const QString output = inv.option(QStringLiteral("output"));
    if (output.isEmpty()) {
        // A terminal or a pipe gets the text without the mark a spreadsheet program needs.
        out << QString::fromUtf8(csv.mid(3));
        return 0;
    }
    data::SavedFile file(output, data::WrittenFile::ChangeLog, db->dialect().isSqlite() ? db->location() : QString());
    file.write(csv);
    file.commit();
    out << QStringLiteral("Журнал змін записано у файл %1 (записів: %2).\n").arg(QDir::toNativeSeparators(output)).arg(table.rows.size());
    return 0;
}

} // namespace zevra::cli
