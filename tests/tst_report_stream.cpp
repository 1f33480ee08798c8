// zevra-test: both-engines
// A report laid out page by page shows and prints exactly what its whole
// layout holds: the preview that opens on its first page and grows, the PDF
// whose pages wait in a file until the count is known; a cancelled save
// leaves no file. The same for form П-5, read a block of employees at a time.
#include "FixtureReports.h"
#include "Modal.h"
#include "TestDatabase.h"

#include "base/Errors.h"
#include "data/Transaction.h"
#include "dates/DateFormat.h"
#include "reportengine/LayoutPainter.h"
#include "reportengine/PageThread.h"
#include "reports/P5Layout.h"
#include "reports/P5Reader.h"
#include "reports/P5Report.h"
#include "reports/P5Timesheet.h"
#include "reportengine/PdfWriter.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"
#include "reportwindows/ReportPreview.h"

#include <QLabel>
#include <QFileInfo>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <mutex>
#include <numeric>
#include <thread>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

const QDateTime from(QDate(2026, 3, 1), QTime(0, 0));
const QDateTime to(QDate(2026, 3, 31), QTime(0, 0));

// Everything a page shows, in drawing order: each text with its place and
// face, each line, each box.
QStringList pageTexts(const reports::LayoutPage &page)
{
    QStringList out;
    auto add = [&](const reports::PlacedItem &item) {
        const QRectF r = item.rect;
        out << QStringLiteral("%1|%2|%3|%4 %5 %6 %7|%8 %9|%10")
                   .arg(int(item.kind))
                   .arg(item.name, item.lines.isEmpty() ? item.text : item.lines.join(u'\n'))
                   .arg(r.x(), 0, 'f', 4).arg(r.y(), 0, 'f', 4).arg(r.width(), 0, 'f', 4).arg(r.height(), 0, 'f', 4)
                   .arg(item.font.family).arg(item.font.pointSize)
                   .arg(item.painter ? QStringLiteral("box") : QString());
    };
    for (const reports::PlacedBand &band : page.bands) {
        out << QStringLiteral("band %1 %2").arg(band.name).arg(band.rect.y(), 0, 'f', 4);
        for (const reports::PlacedItem &item : band.items)
            add(item);
    }
    for (const reports::PlacedItem &item : page.extras)
        add(item);
    return out;
}

// The text of each page of a PDF, as a reader extracts it.
QStringList pdfPages(const QString &file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(text.readAllStandardError())};
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// An item handed to a worker thread that notes, when it is freed with its
// content, which thread freed it.
struct Tracked
{
    struct Log
    {
        std::mutex mutex;
        std::vector<std::thread::id> freedOn;
    };
    std::shared_ptr<Log> log;
    int number = -1;

    Tracked() = default;
    Tracked(std::shared_ptr<Log> into, int n) : log(std::move(into)), number(n) {}
    Tracked(Tracked &&other) noexcept : log(std::move(other.log)), number(std::exchange(other.number, -1)) {}
    Tracked &operator=(Tracked &&other) noexcept
    {
        release();
        log = std::move(other.log);
        number = std::exchange(other.number, -1);
        return *this;
    }
    ~Tracked() { release(); }
    void release()
    {
        if (number < 0 || !log)
            return;
        const std::lock_guard lock(log->mutex);
        log->freedOn.push_back(std::this_thread::get_id());
        number = -1;
    }
};

} // namespace

class TestReportStream : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    std::unique_ptr<reports::PrintableReport> makeReport(const QString &kind) { return test::fixtureReport(t->db(), kind, from, to); }

    // The present whole-layout path: for form П-5 the month read whole and laid out at once.
    reports::ReportLayout wholeLayout(const QString &kind)
    {
        if (kind == u"p5")
            return reports::P5Layout::of(reports::P5Timesheet::read(t->db(), from.date().year(), from.date().month()));
        return makeReport(kind)->layout();
    }

    void reports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("timesheet") << QStringLiteral("timesheet");
        QTest::newRow("chart") << QStringLiteral("chart");
        QTest::newRow("totals") << QStringLiteral("totals");
        QTest::newRow("form П-5") << QStringLiteral("p5");
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний по догляду дит"));
        // Reasons enough that the totals' columns take two pages across.
        for (int r = 3; r <= 14; ++r)
            t->addReason(r, QStringLiteral("Причина %1").arg(r));
        // Enough employees for several pages, a reason long enough to wrap.
        for (int n = 1; n <= 60; ++n) {
            t->addEmployee(n, n == 7 ? QStringLiteral("Костянтинополь") : QStringLiteral("Працівник%1").arg(n));
            if (n <= 14)
                t->addAbsence(n, QDate(2026, 3, 28), n, 2);
            for (int d = 1; d <= n % 4; ++d)
                t->addAbsence(n, QDate(2026, 3, d * 5), 1 + d % 2, 8);
        }
    }
    void cleanup()
    {
        reports::ReportPreview::setLayoutSlice(std::chrono::milliseconds(30));
        t.reset();
    }

    // Another program's write goes on while a report is laid out, at once:
    // in the write-ahead log the report reads its own snapshot; in the
    // rollback journal (a network share) it reads each page in a transaction
    // of its own and holds no lock between pages.
    void aWriterGoesOnWhileAReportIsLaidOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("journal");
        for (const char *kind : {"timesheet", "p5"})
            for (const char *journal : {"wal", "delete"})
                QTest::addRow("%s, %s", kind, journal) << QString::fromLatin1(kind) << QString::fromLatin1(journal);
    }
    void aWriterGoesOnWhileAReportIsLaidOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, journal);
        if (t->isPostgres())
            QSKIP("a server's readers never hold off its writers");
        t->exec(QStringLiteral("PRAGMA journal_mode = %1").arg(journal));
        QCOMPARE(t->db().readersHoldOffWriters(), journal == u"delete");
        if (kind == u"p5") {
            // More than one block of employees, so that the form reads a second one after its first pages.
            data::Transaction adding(t->db());
            for (int n = 100; n < 100 + reports::P5Reader::blockEmployees; ++n)
                t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
            adding.commit();
        }
        const auto report = makeReport(kind);
        const auto run = report->startLayout();
        QVERIFY(run->nextPage().has_value());

        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        const auto endWriter = qScopeGuard([&] {
            writer.close();
            writer = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        });
        writer.setDatabaseName(t->location());
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(writer.open());
        QSqlQuery post(writer);
        QVERIFY2(post.exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (99, 'Між сторінками')")),
                 qPrintable(post.lastError().text()));

        int pages = 1;
        while (run->nextPage())
            ++pages;
        QVERIFY(pages > 1);
        QVERIFY(!t->db().inTransaction());
    }

    // The drawing thread takes the pages in order, and each goes back to be
    // freed by the thread that laid it out (whose heap its memory came from).
    void pagesAreTakenInOrderAndFreedWhereTheyWereMade()
    {
        struct Taking : reports::QueueThread<Tracked>::Work
        {
            std::vector<int> &taken;
            explicit Taking(std::vector<int> &into) : taken(into) {}
            void take(Tracked &item) override { taken.push_back(item.number); }
        };
        const auto log = std::make_shared<Tracked::Log>();
        std::vector<int> taken;
        constexpr int count = 50;
        {
            reports::QueueThread<Tracked> thread(3, [&] { return std::make_unique<Taking>(taken); });
            for (int n = 0; n < count; ++n)
                thread.push(Tracked(log, n));
            thread.finish();
        }
        std::vector<int> inOrder(count);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        QCOMPARE(taken, inOrder);
        QCOMPARE(int(log->freedOn.size()), count);
        for (const std::thread::id freedOn : log->freedOn)
            QCOMPARE(freedOn, std::this_thread::get_id());
    }

    // A server plans the report's statements for each run's own period, and
    // keeps one snapshot, while the report reads, and only then: the connection's later statements
    // (a window's, the next report's) keep the server's own choice.
    void aServerPlansTheReportsRunsOnlyWhileItReads()
    {
        if (!t->isPostgres())
            QSKIP("SQLite plans every statement as it runs");
        const auto planning = [this] {
            QSqlQuery setting = t->db().exec(QStringLiteral("SELECT current_setting('plan_cache_mode')"));
            return setting.next() ? setting.value(0).toString() : QString();
        };
        QCOMPARE(planning(), QStringLiteral("auto"));
        const auto report = makeReport(QStringLiteral("timesheet"));
        const auto run = report->startLayout();
        QVERIFY(run->nextPage().has_value());
        QCOMPARE(planning(), QStringLiteral("force_custom_plan"));
        // and its pages all read one state of the data
        QSqlQuery isolation = t->db().exec(QStringLiteral("SELECT current_setting('transaction_isolation')"));
        QVERIFY(isolation.next());
        QCOMPARE(isolation.value(0).toString(), QStringLiteral("repeatable read"));
        while (run->nextPage()) {
        }
        QVERIFY(!t->db().inTransaction());
        QCOMPARE(planning(), QStringLiteral("auto"));
    }

    // A page at a time, the count shown as growing until the last one.
    void previewShowsTheWholeLayoutsPages_data() { reports_data(); }
    void previewShowsTheWholeLayoutsPages()
    {
        QFETCH(QString, kind);
        const reports::ReportLayout whole = wholeLayout(kind);
        const auto report = makeReport(kind);
        reports::ReportPreview::setLayoutSlice(std::chrono::milliseconds(0));
        reports::ReportPreview preview(*report);
        auto *total = preview.findChild<QLabel *>(QStringLiteral("pageTotal"));
        if (whole.pageCount() > 1) {
            QCOMPARE(preview.pageCount(), 1);
            QVERIFY(!preview.allPagesLaidOut());
            QCOMPARE(total->text().trimmed(), QStringLiteral("з 1…"));
        }
        QTRY_VERIFY(preview.allPagesLaidOut());
        QCOMPARE(total->text().trimmed(), QStringLiteral("з %1").arg(whole.pageCount()));
        QCOMPARE(preview.pageCount(), whole.pageCount());
        for (int i = 0; i < whole.pageCount(); ++i)
            QCOMPARE(pageTexts(preview.page(i)), pageTexts(whole.pages[i]));
    }

    // The PDF drawn from pages kept in a file, against one drawn from the whole layout.
    void pdfHoldsTheWholeLayoutsPages_data() { reports_data(); }
    void pdfHoldsTheWholeLayoutsPages()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
        const QString wholeFile = dir.filePath(QStringLiteral("whole.pdf"));
        const reports::ReportLayout whole = wholeLayout(kind);
        {
            QPdfWriter writer(wholeFile);
            writer.setResolution(600);
            reports::LayoutPainter::setUpDevice(writer, whole.paper);
            reports::LayoutPainter::paint(writer, whole);
        }
        QList<std::pair<int, int>> steps;
        const int pages = reports::writePdf(*makeReport(kind), streamed, [&](int done, int count) {
            steps << std::pair{done, count};
            return true;
        });
        QCOMPARE(pages, whole.pageCount());
        const QStringList expected = pdfPages(wholeFile);
        QCOMPARE(expected.size(), whole.pageCount());
        QCOMPARE(pdfPages(streamed), expected);
        // Tagged and archival, the file grows no further past what Qt's untagged writer makes of the same
        // pages than it is now: the chart within it, the tables' structure tree (an element for each
        // cell) still above it.
        const QHash<QString, double> mostAgainstQt = {
            {QStringLiteral("timesheet"), 1.27}, {QStringLiteral("chart"), 0.85}, {QStringLiteral("totals"), 1.4}, {QStringLiteral("p5"), 1.42}};
        const qint64 ours = QFileInfo(streamed).size(), qts = QFileInfo(wholeFile).size();
        QVERIFY2(ours <= qts * mostAgainstQt.value(kind), qPrintable(QStringLiteral("%1 bytes against Qt's %2").arg(ours).arg(qts)));
        // Told of every page laid out, then of every page drawn.
        QCOMPARE(steps.size(), 2 * pages);
        QCOMPARE(steps.first(), std::pair(1, 0));
        QCOMPARE(steps.last(), std::pair(pages, pages));
    }

    // "Скасувати" under the progress bar: no file, nor a temporary one beside it.
    void cancelledSaveLeavesNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("timesheet") << QStringLiteral("timesheet");
        QTest::newRow("form П-5") << QStringLiteral("p5");
    }
    void cancelledSaveLeavesNoFile()
    {
        QFETCH(QString, kind);
        const auto report = makeReport(kind);
        reports::ReportPreview preview(*report);
        preview.layOutRemainingPages();
        QVERIFY(preview.pageCount() > 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Звіт.pdf"));
        bool pressed = false;
        QTimer press;
        press.setInterval(0);
        connect(&press, &QTimer::timeout, [&] {
            auto *progress = preview.findChild<QProgressDialog *>(QStringLiteral("printProgress"));
            if (!progress)
                return;
            for (QPushButton *button : progress->findChildren<QPushButton *>())
                if (button->text() == u"Скасувати") {
                    button->click();
                    pressed = true;
                    press.stop();
                }
        });
        press.start();
        QVERIFY_THROWS_EXCEPTION(zevra::Abort, preview.saveAsPdf(file));
        QVERIFY(pressed);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A save not cancelled still writes the file whole.
        QCOMPARE(preview.saveAsPdf(file), preview.pageCount());
        QVERIFY(QFile::exists(file));
    }
};

QTEST_MAIN(TestReportStream)
#include "tst_report_stream.moc"
