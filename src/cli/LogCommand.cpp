#include "cli/Commands.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/QueryObject.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zevra::cli {

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(u',') + u'\n';
}

// The log as CSV: the moment in local time, the table and the operation as
// the clerk calls them, the values before and after as the engine wrote them.
QString logCsv(data::Database &db, const data::ChangeLogFilter &filter, int &rows)
{
    const data::ChangeLog::Query select = data::ChangeLog::select(db, filter);
    data::QueryObject query(&db);
    query.setSql(select.sql);
    for (const auto &[name, value] : select.parameters)
        query.setParameter(name, value);
    query.open();
    QString text = csvLine({QStringLiteral("Час зміни"), QStringLiteral("Користувач"), QStringLiteral("Таблиця"), QStringLiteral("Дія"),
                            QStringLiteral("Запис"), QStringLiteral("Таб №"), QStringLiteral("До зміни"), QStringLiteral("Після зміни")});
    rows = 0;
    const auto value = [&](const char *name) { return query.fieldByName(QLatin1String(name))->asString(); };
    for (query.first(); !query.eof(); query.next(), ++rows)
        text += csvLine({data::ChangeLog::localTime(value("changed_at")), value("login"), data::ChangeLog::tableTitle(value("table_name")),
                         data::ChangeLog::operationTitle(value("operation")), value("row_key"), value("tab_N"), value("before_values"),
                         value("after_values")});
    return text;
}

} // namespace

int logCommand(const Invocation &inv, QTextStream &out)
{
    if (!inv.words.isEmpty())
        throw UsageError(QStringLiteral("Зайві слова: «%1». Використання: zevra log [--from Д --to Д] [--login Л] [--employee N] [--output ФАЙЛ.csv]")
                        .arg(shownInput(inv.words.join(u' '))));
    data::ChangeLogFilter filter;
    filter.from = inv.dateOption(QStringLiteral("from"));
    filter.to = inv.dateOption(QStringLiteral("to"));
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw Error(QStringLiteral("Дата --from пізніша за --to."));
    filter.login = inv.option(QStringLiteral("login"));
    if (const std::optional<qint64> employee = inv.employeeOption())
        filter.employee = int(*employee);
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database));
    int rows = 0;
    const QString csv = logCsv(*db, filter, rows);
    const QString output = inv.option(QStringLiteral("output"));
    if (output.isEmpty()) {
        out << csv;
        return 0;
    }
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.toUtf8()) < 0 || !file.commit())
        throw Error(QStringLiteral("Не вдалося записати файл «%1»: %2").arg(QDir::toNativeSeparators(output), file.errorString()));
    out << QStringLiteral("Журнал змін записано у файл %1 (записів: %2).\n").arg(QDir::toNativeSeparators(output)).arg(rows);
    return 0;
}

} // namespace zevra::cli
