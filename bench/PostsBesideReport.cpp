#include "PostsBesideReport.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/TableObject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace zevra::bench {

namespace {

// The clerk's pace: a post, then this long before the next.
constexpr int pauseMs = 20;

double percentile(std::vector<double> sorted, double share)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

} // namespace

int postsBesideReport(const Context &context, const QString &program, int allowedWaitMs)
{
    const auto db = context.open();
    const Context::Range decade = Context::reportDecade(*db);
    const QDate working = Context::workingPeriod(*db);
    // A reason of its own, so that no post meets a row of the same employee, day and reason.
    QSqlQuery next = db->exec(QStringLiteral("SELECT coalesce(max(id_nevih), 0) + 1 FROM reason"));
    next.next();
    const qint64 reason = next.value(0).toLongLong();
    db->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, 'Під час звіту')"), {reason});
    QList<qint64> employees;
    QSqlQuery works = db->exec(QStringLiteral("SELECT tab_N FROM works ORDER BY tab_N LIMIT 500"));
    while (works.next())
        employees << works.value(0).toLongLong();
    if (employees.isEmpty())
        throw Error(QStringLiteral("The benchmark database has no employees."));

    data::TableObject tabel(db.get());
    tabel.setObjectName(QStringLiteral("tabel"));
    tabel.setTableName(QStringLiteral("tabel"));
    tabel.setServerFilter(QStringLiteral("1 = 0"), {});
    tabel.open();

    const QString scratch = context.scratchDir.isEmpty() ? QDir::tempPath() : context.scratchDir;
    QProcess report;
    report.setProgram(program);
    report.setArguments({QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), decade.begin.toString(Qt::ISODate),
                         QStringLiteral("--to"), decade.end.toString(Qt::ISODate), QStringLiteral("--output"),
                         QDir(scratch).filePath(QStringLiteral("ten-years-beside-posts.pdf")), QStringLiteral("--database"), context.location});
    report.setStandardOutputFile(QProcess::nullDevice());
    report.setStandardErrorFile(QDir(scratch).filePath(QStringLiteral("ten-years-beside-posts.err")));
    QElapsedTimer reportClock;
    reportClock.start();
    report.start();
    if (!report.waitForStarted())
        throw Error(QStringLiteral("Cannot start %1: %2").arg(program, report.errorString()));

    std::vector<double> waits;
    QStringList failures;
    for (int i = 0; report.state() != QProcess::NotRunning; ++i) {
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(employees[i % employees.size()]);
        const int day = (i / int(employees.size())) % working.daysInMonth();
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(working.addDays(day), QTime(0, 0)));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(reason);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(1);
        QElapsedTimer post;
        post.start();
        try {
            tabel.post();
            waits.push_back(double(post.nsecsElapsed()) / 1e6);
        } catch (const Error &error) {
            failures << error.message();
            tabel.cancel();
        }
        report.waitForFinished(pauseMs);
    }
    const double reportSeconds = double(reportClock.elapsed()) / 1000;
    const bool reportDone = report.exitStatus() == QProcess::NormalExit && report.exitCode() == 0;
    const double longest = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());

    QTextStream out(stdout);
    QSqlQuery mode = db->exec(QStringLiteral("PRAGMA journal_mode"));
    const QString journal = db->dialect().isSqlite() && mode.next() ? mode.value(0).toString() : QStringLiteral("server");
    out << QStringLiteral("Posts beside the ten-year timesheet PDF (%1 to %2, journal: %3)\n")
               .arg(decade.begin.toString(Qt::ISODate), decade.end.toString(Qt::ISODate), journal);
    out << QStringLiteral("  report: %1 s%2\n").arg(reportSeconds, 0, 'f', 1).arg(reportDone ? QString() : QStringLiteral(", FAILED (see ten-years-beside-posts.err)"));
    const bool met = failures.isEmpty() && longest <= allowedWaitMs;
    out << QStringLiteral("  posts: %1 written, %2 failed; wait: median %3 ms, 99th percentile %4 ms, longest %5 ms; "
                          "target (none failed, none longer than %6 ms): %7\n")
               .arg(waits.size())
               .arg(failures.size())
               .arg(percentile(waits, 0.5), 0, 'f', 1)
               .arg(percentile(waits, 0.99), 0, 'f', 1)
               .arg(longest, 0, 'f', 1)
               .arg(allowedWaitMs)
               .arg(met ? QStringLiteral("met") : QStringLiteral("MISSED"));
    for (const QString &failure : failures.mid(0, 3))
        out << QStringLiteral("  failed: %1\n").arg(failure);
    out.flush();
    db->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_id_nevih = ?"), {reason});
    db->exec(QStringLiteral("DELETE FROM reason WHERE id_nevih = ?"), {reason});
    // A target is reported, never asserted: only a run that measured nothing fails.
    return reportDone && !waits.empty() ? 0 : 1;
}

} // namespace zevra::bench
