#include "import/ImportReport.h"

#include "data/ChangeLog.h"
#include "data/Schema.h"

namespace zevra::import {

const QStringList &ImportReport::tables()
{
    static const QStringList names = data::Schema::tableNames();
    return names;
}

void ImportReport::keep(const QString &table, const QList<qint64> &rows, const QString &text)
{
    m_issues << Issue{Severity::Kept, table, rows, text};
}

void ImportReport::stop(const QString &table, const QList<qint64> &rows, const QString &text)
{
    m_issues << Issue{Severity::Stop, table, rows, text};
}

bool ImportReport::isStopped() const
{
    for (const Issue &issue : m_issues)
        if (issue.severity == Severity::Stop)
            return true;
    return false;
}

QList<ImportReport::Issue> ImportReport::issues(Severity severity) const
{
    QList<Issue> list;
    for (const Issue &issue : m_issues)
        if (issue.severity == severity)
            list << issue;
    return list;
}

QString ImportReport::rowsText(const QList<qint64> &rows)
{
    if (rows.isEmpty())
        return {};
    if (rows.size() == 1)
        return QStringLiteral("рядок %1").arg(rows.first());
    QStringList numbers;
    for (qint64 row : rows)
        numbers << QString::number(row);
    const QString last = numbers.takeLast();
    return QStringLiteral("рядки %1 і %2").arg(numbers.join(QStringLiteral(", ")), last);
}

QString ImportReport::counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = qAbs(n) % 100;
    const qint64 units = qAbs(n) % 10;
    const QString &word = units == 1 && tens != 11                              ? one
                        : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                                               : many;
    return QString::number(n) + u' ' + word;
}

QString ImportReport::text() const
{
    QString out;
    const auto section = [&](const QString &heading, const QList<Issue> &issues) {
        if (issues.isEmpty())
            return;
        out += heading + u'\n';
        for (const Issue &issue : issues) {
            QString where = issue.table;
            if (!issue.rows.isEmpty())
                where += QStringLiteral(", ") + rowsText(issue.rows);
            out += QStringLiteral("  %1: %2\n").arg(where, issue.text);
        }
        out += u'\n';
    };
    section(QStringLiteral("Рядки, через які перенесення зупинено (виправте їх у файлі Access):"), issues(Severity::Stop));
    section(QStringLiteral("Рядки, перенесені за правилом:"), issues(Severity::Kept));
    if (!m_leftOut.isEmpty()) {
        out += QStringLiteral("Не переноситься:\n");
        for (const QString &line : m_leftOut)
            out += QStringLiteral("  %1\n").arg(line);
        out += u'\n';
    }

    const QString tableHeading = QStringLiteral("Таблиця");
    const QString readHeading = QStringLiteral("прочитано");
    const QString writtenHeading = QStringLiteral("записано");
    // The table as the clerk knows it, with the name the old file gives it.
    const auto shown = [](const QString &table) { return QStringLiteral("%1 (%2)").arg(data::ChangeLog::tableTitle(table), table); };
    int nameWidth = int(tableHeading.size());
    for (const QString &table : tables())
        nameWidth = qMax(nameWidth, int(shown(table).size()));
    out += QStringLiteral("%1  %2  %3\n")
               .arg(tableHeading, -nameWidth)
               .arg(readHeading, int(readHeading.size()))
               .arg(writtenHeading, int(writtenHeading.size()));
    for (const QString &table : tables())
        out += QStringLiteral("%1  %2  %3\n")
                   .arg(shown(table), -nameWidth)
                   .arg(read(table), int(readHeading.size()))
                   .arg(written(table), int(writtenHeading.size()));
    return out;
}

} // namespace zevra::import
