// zevra-test: both-engines
// «Залишки відпусток» on the demo database through `zevra report leave`: for
// every employee and kind owed minus taken is left; the basic leave's days
// taken are those of the annual leave in the timesheet report over the same
// days, holidays left out; everyone at work in the date's year is there, the
// dismissed with the days to compensate; one employee and one unit narrow it.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "app/DemoData.h"
#include "calendar/WorkCalendar.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Transaction.h"
#include "data/WorkCalendarData.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace zevra;
using zevra::test::displayVariables;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

const QDate on(2026, 12, 31);

// A CSV file the program wrote: its rows after the heading, each split at ";".
QList<QStringList> csvRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows << lines[i].trimmed().split(u';');
    return rows;
}

} // namespace

class TestLeaveReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> demo;

    zevra::test::ProgramRun report(const QStringList &arguments)
    {
        return runZevra(QStringList{QStringLiteral("--database"), demo->location(), QStringLiteral("report")} + arguments,
                        {demo->dir(), {}, displayVariables()});
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        demo = std::make_unique<TestDatabase>();
        data::Transaction writing(demo->db());
        app::writeDemoData(demo->db(), app::DemoSize{}, on);
        writing.commit();
    }
    void cleanupTestCase() { demo.reset(); }

    void everyRowAddsUpAndTakenIsTheTimesheets()
    {
        const QString leave = demo->dir() + QStringLiteral("/залишки.csv");
        const QString timesheet = demo->dir() + QStringLiteral("/табель.csv");
        zevra::test::ProgramRun run = report({QStringLiteral("leave"), QStringLiteral("--date"), on.toString(Qt::ISODate), QStringLiteral("--output"), leave});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        run = report({QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2000-01-01"), QStringLiteral("--to"),
                      on.toString(Qt::ISODate), QStringLiteral("--output"), timesheet});
        QVERIFY2(run.code == 0, qPrintable(run.err));

        // The timesheet's days of annual leave, by employee, distinct dates, holidays left out.
        const calendar::WorkCalendar calendar = data::loadWorkCalendar(demo->db());
        QHash<int, QSet<QDate>> annual;
        for (const QStringList &row : csvRows(timesheet)) {
            const QDate date = QDate::fromString(row.value(4), Qt::ISODate);
            const calendar::SpecialDay *special = calendar.effectiveSpecialDay(date);
            if (row.value(5) == QStringLiteral("Щорічна відпустка") && !(special && special->kind == calendar::DayKind::Holiday))
                annual[row.value(0).toInt()].insert(date);
        }
        QVERIFY(!annual.isEmpty());

        const QList<QStringList> rows = csvRows(leave);
        QVERIFY2(rows.size() > 60, qPrintable(QString::number(rows.size()) + run.err));
        QSet<int> listed;
        int compensated = 0;
        for (const QStringList &row : rows) {
            const int tabN = row.value(0).toInt();
            const int owed = row.value(7).toInt(), taken = row.value(8).toInt(), left = row.value(9).toInt();
            QVERIFY2(owed - taken == left, qPrintable(row.join(u';')));
            if (row.value(4) == QStringLiteral("Щорічна основна відпустка")) {
                listed.insert(tabN);
                QVERIFY2(taken == annual.value(tabN).size(), qPrintable(row.join(u';')));
            }
            if (row.value(10).toInt() > 0) {
                ++compensated;
                QVERIFY(row.value(10).toInt() == left);
            }
        }
        // Everyone hired by the date and not dismissed before its year, once.
        QSet<int> expected;
        const data::Dialect &dialect = demo->db().dialect();
        for (QSqlQuery q = demo->db().exec(QStringLiteral("SELECT tab_N, %1, %2 FROM works")
                                               .arg(dialect.selectColumn(QStringLiteral("data_begin"), data::FieldType::DateTime),
                                                    dialect.selectColumn(QStringLiteral("data_end"), data::FieldType::DateTime)));
             q.next();) {
            const QDate hired = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
            const QDate dismissed = QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
            if (hired <= on && (!dismissed.isValid() || dismissed >= QDate(on.year(), 1, 1)))
                expected.insert(q.value(0).toInt());
        }
        QCOMPARE(listed, expected);
        QVERIFY2(compensated > 0, "the demo dismisses someone in the year with days left");
    }

    void oneEmployeeAndOneUnit_data()
    {
        QTest::addColumn<QStringList>("narrowing");
        QTest::newRow("employee") << QStringList{QStringLiteral("--employee"), QStringLiteral("3")};
        QTest::newRow("unit") << QStringList{QStringLiteral("--unit"), QStringLiteral("МЦ")};
    }
    void oneEmployeeAndOneUnit()
    {
        QFETCH(QStringList, narrowing);
        const QString output = demo->dir() + QStringLiteral("/одна.csv");
        const zevra::test::ProgramRun run =
            report(QStringList{QStringLiteral("leave"), QStringLiteral("--date"), on.toString(Qt::ISODate), QStringLiteral("--output"), output}
                   + narrowing);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QList<QStringList> rows = csvRows(output);
        QVERIFY(!rows.isEmpty());
        int additional = 0;
        for (const QStringList &row : rows) {
            if (narrowing[0] == u"--employee")
                QCOMPARE(row.value(0), QStringLiteral("3"));
            else if (row.value(4) == QStringLiteral("Щорічна додаткова відпустка") && row.value(7).toInt() > 0)
                ++additional;
        }
        // The shop's harmful conditions give those in it the additional leave.
        if (narrowing[0] == u"--unit")
            QVERIFY(additional > 0);
    }

    // The demo's schedule of the year after the date: a row per employee with
    // a plan, the months adding up to the days planned, the periods as planned.
    void scheduleAddsUpByMonth()
    {
        const QString output = demo->dir() + QStringLiteral("/графік.csv");
        const zevra::test::ProgramRun run = report({QStringLiteral("schedule"), QStringLiteral("--year"), QString::number(on.year()),
                                                    QStringLiteral("--output"), output});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QList<QStringList> rows = csvRows(output);
        const int planned = demo->scalar(QStringLiteral("SELECT count(DISTINCT lp_tab_N) FROM leave_plan WHERE lp_from >= ? AND lp_from <= ?"),
                                         {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")})
                                .toInt();
        QVERIFY(planned > 0);
        QCOMPARE(int(rows.size()), planned);
        QString previousUnit;
        for (const QStringList &row : rows) {
            int months = 0;
            for (int column = 4; column < 16; ++column)
                months += row.value(column).toInt();
            QCOMPARE(months, row.value(17).toInt());
            QVERIFY(!row.value(16).isEmpty());
            // By unit.
            QVERIFY(previousUnit <= row.value(3));
            previousUnit = row.value(3);
        }
    }

    void periodOfAnotherKindIsRefused()
    {
        const zevra::test::ProgramRun run = report({QStringLiteral("leave"), QStringLiteral("--from"), QStringLiteral("2026-01-01"),
                                                    QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--output"),
                                                    demo->dir() + QStringLiteral("/x.csv")});
        QVERIFY(run.code != 0);
        QVERIFY2(run.err.contains(QStringLiteral("Залишки відпусток складається на дату: замість --from задайте --date ДАТА.")), qPrintable(run.err));
        const zevra::test::ProgramRun other = report({QStringLiteral("totals"), QStringLiteral("--date"), QStringLiteral("2026-12-31"),
                                                      QStringLiteral("--output"), demo->dir() + QStringLiteral("/x.csv")});
        QVERIFY(other.code != 0);
        QVERIFY2(other.err.contains(QStringLiteral("--date задають лише для звіту на дату")), qPrintable(other.err));
    }
};

QTEST_GUILESS_MAIN(TestLeaveReport)
#include "tst_leave_report.moc"
