// zevra-test: both-engines
// Every kind of report in the catalogue as each front-end meets it: `zevra
// report` writes exactly the formats the kind names and refuses the others,
// leaving no file; the preview offers the same formats to save and the kind's
// help topic on F1.
#include "MessageLog.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "app/ReportCatalogue.h"
#include "cli/Verbs.h"
#include "dates/DateFormat.h"
#include "reportengine/PrintableReport.h"
#include "reportwindows/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

using namespace zevra;
using exports::extensionOf;
using exports::ReportFileFormat;
using zevra::test::displayVariables;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

const QDate month(2026, 12, 1);

QStringList periodArguments(const app::ReportKind &kind)
{
    if (kind.period == app::PeriodKind::Month)
        return {QStringLiteral("--month"), month.toString(QStringLiteral("yyyy-MM"))};
    if (kind.period == app::PeriodKind::OnDate)
        return {QStringLiteral("--date"), month.addMonths(1).addDays(-1).toString(Qt::ISODate)};
    if (kind.period == app::PeriodKind::Year)
        return {QStringLiteral("--year"), QString::number(month.year())};
    return {QStringLiteral("--from"), month.toString(Qt::ISODate), QStringLiteral("--to"), month.addMonths(1).addDays(-1).toString(Qt::ISODate)};
}

} // namespace

class TestReportCatalogue : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 12, 2), 1, 8);
    }
    void cleanup() { t.reset(); }

    void commandLineWritesTheKindsFormats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("format");
        for (const app::ReportKind &kind : app::reportKinds())
            for (ReportFileFormat format : {ReportFileFormat::Pdf, ReportFileFormat::Xlsx, ReportFileFormat::Csv})
                QTest::addRow("%s %s", qPrintable(kind.name), qPrintable(extensionOf(format))) << kind.name << int(format);
    }
    void commandLineWritesTheKindsFormats()
    {
        QFETCH(QString, kind);
        QFETCH(int, format);
        const app::ReportKind &entry = app::reportKind(kind);
        const ReportFileFormat asked = ReportFileFormat(format);
        const QString output = t->dir() + QStringLiteral("/звіт.") + extensionOf(asked);
        const zevra::test::ProgramRun run = runZevra(QStringList{QStringLiteral("--database"), t->location(), QStringLiteral("report"), kind}
                                                          + periodArguments(entry) + QStringList{QStringLiteral("--output"), output},
                                                      {t->dir(), {}, displayVariables()});
        if (entry.writes(asked)) {
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY(QFileInfo(output).size() > 0);
        } else {
            QVERIFY(run.code != 0);
            QVERIFY2(run.err.contains(entry.extensionsText()), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(output));
        }
    }

    // The command line's description (its help, manual page and completion)
    // names the catalogue's kinds, in its order.
    void commandLineNamesEveryKind()
    {
        QStringList names;
        for (const app::ReportKind &kind : app::reportKinds())
            names << kind.name;
        for (const cli::VerbSpec &verb : cli::verbSpecs())
            if (verb.name == u"report")
                QCOMPARE(verb.firstWords, names);
    }

    // --unit: every kind for a unit of the book; an unknown code or none refused, no file written.
    void commandLineTakesAUnit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("refusal"); // empty: written
        for (const app::ReportKind &kind : app::reportKinds()) {
            QTest::addRow("%s for the shop", qPrintable(kind.name)) << kind.name << "Ц1" << "";
            QTest::addRow("%s for an unknown unit", qPrintable(kind.name))
                << kind.name << "Х" << "Немає підрозділу з кодом «Х»: оберіть наявний у довіднику підрозділів.";
        }
        QTest::newRow("no code") << "timesheet" << " " << "Вкажіть після --unit код підрозділу з довідника підрозділів.";
    }
    void commandLineTakesAUnit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, unit);
        QFETCH(QString, refusal);
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех №1')"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (1, '2020-01-01', 'Ц1')"));
        const QString output = t->dir() + QStringLiteral("/звіт.pdf");
        const zevra::test::ProgramRun run =
            runZevra(QStringList{QStringLiteral("--database"), t->location(), QStringLiteral("report"), kind} + periodArguments(app::reportKind(kind))
                         + QStringList{QStringLiteral("--unit"), unit, QStringLiteral("--output"), output},
                     {t->dir(), {}, displayVariables()});
        if (refusal.isEmpty()) {
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY(QFileInfo(output).size() > 0);
        } else {
            QVERIFY(run.code != 0);
            QVERIFY2(run.err.contains(QStringLiteral("zevra: ") + refusal + u'\n'), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(output));
        }
    }

    // A name no kind has is refused with the usage, which names every kind.
    void unknownKindNamesEveryKind()
    {
        const zevra::test::ProgramRun run = runZevra({QStringLiteral("--database"), t->location(), QStringLiteral("report"), QStringLiteral("salary")},
                                                     {t->dir(), {}, displayVariables()});
        QVERIFY(run.code != 0);
        for (const app::ReportKind &kind : app::reportKinds())
            QVERIFY2(run.err.contains(kind.name), qPrintable(run.err));
    }

    // The rules of a kind hold whatever front-end asks: one employee for a
    // report of everyone, an employee who is not there.
    void requestsRefusedByTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("message");
        QTest::newRow("chart for one") << QStringLiteral("chart") << qint64(1) << QStringLiteral("охоплює всіх працівників");
        QTest::newRow("nobody's timesheet") << QStringLiteral("timesheet") << qint64(77) << QStringLiteral("табельним номером 77 немає");
        QTest::newRow("beyond PostgreSQL's integer") << QStringLiteral("totals") << (qint64(1) << 40) << QStringLiteral("немає");
    }
    void requestsRefusedByTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, employee);
        QFETCH(QString, message);
        app::ReportRequest request{month, month.addMonths(1).addDays(-1), employee};
        try {
            app::prepareReport(app::reportKind(kind), t->db(), request);
            QFAIL("the request was taken");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    // The preview saves what the kind writes and shows its help topic.
    void previewOffersTheKindsFormats_data()
    {
        QTest::addColumn<QString>("kind");
        for (const app::ReportKind &kind : app::reportKinds())
            QTest::newRow(qPrintable(kind.name)) << kind.name;
    }
    void previewOffersTheKindsFormats()
    {
        QFETCH(QString, kind);
        const app::ReportKind &entry = app::reportKind(kind);
        app::PreparedReport report = app::prepareReport(entry, t->db(), {month, month.addMonths(1).addDays(-1), {}});
        bool excel = false, csv = false, seen = false;
        QString help;
        QTimer::singleShot(20, [&] {
            auto *preview = qobject_cast<reports::ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            seen = true;
            excel = preview->findChild<QAction *>(QStringLiteral("actionSaveExcel")) != nullptr;
            csv = preview->findChild<QAction *>(QStringLiteral("actionSaveCsv")) != nullptr;
            help = preview->property("helpKeyword").toString();
            preview->accept();
        });
        reports::showPreview(nullptr, report);
        QVERIFY(seen);
        QCOMPARE(excel, entry.writes(ReportFileFormat::Xlsx));
        QCOMPARE(csv, entry.writes(ReportFileFormat::Csv));
        QCOMPARE(help, entry.helpKeyword);
    }
};

QTEST_MAIN(TestReportCatalogue)
#include "tst_reportcatalogue.moc"
