// The totals by reason from the report window, and saving each report's
// table from its preview: "Зберегти як Excel…" and "Зберегти як CSV…" beside
// "Зберегти як PDF…", writing what the report shows.
#include "Children.h"
#include "MessageLog.h"
#include "Modal.h"
#include "SheetReader.h"
#include "TestDatabase.h"

#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "reports/TotalsReport.h"
#include "reportwindows/ReportPreview.h"
#include "reportwindows/vibRep.h"
#include "widgets/ErrorHandler.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QtTest>

using namespace zevra;
using zevra::test::child;
using zevra::test::MessageLog;
using zevra::test::Sheet;
using zevra::test::TestDatabase;

namespace {

void clickRadio(QRadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

QStringList toolTexts(QWidget *preview)
{
    QStringList texts;
    for (QAction *action : preview->findChild<QToolBar *>(QStringLiteral("previewToolBar"))->actions())
        if (!action->isSeparator() && !action->text().isEmpty())
            texts << action->text();
    return texts;
}

QStringList surnames(const reports::ReportLayout &layout)
{
    QStringList names;
    for (const auto &ref : layout.bands(QStringLiteral("employee")))
        names << ref.band->text(QStringLiteral("surname"));
    return names;
}

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    std::unique_ptr<TfReport> openWindow()
    {
        auto window = std::make_unique<TfReport>(t->db(), nullptr);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the report window did not become active");
        window->ReportBegin = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        window->ReportEnd = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        return window;
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 3), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 4), 2, 5);
        reports::setPreviewInterceptor({});
    }
    void cleanup()
    {
        reports::setPreviewInterceptor({});
        t.reset();
    }

    void totalsButtonForAllOrOne()
    {
        auto w = openWindow();
        QPushButton *totals = child<QPushButton>(w.get(), "bTotals");
        QCOMPARE(totals->text(), QStringLiteral("Підсумки за причинами"));
        QVERIFY(totals->geometry().top() > child<QPushButton>(w.get(), "bAnaliz")->geometry().bottom());
        QVERIFY(w->rect().contains(totals->geometry()));

        QString title;
        reports::ReportLayout layout;
        reports::setPreviewInterceptor([&](reports::PrintableReport &report) {
            title = report.reportTitle();
            layout = report.layout();
        });
        QTest::mouseClick(totals, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Підсумки за причинами"));
        QCOMPARE(surnames(layout), QStringList({QStringLiteral("Шевченко"), QStringLiteral("Коваленко")}));

        // One employee: enabled as "Звіт" is, and only the one selected.
        clickRadio(child<QRadioButton>(w.get(), "rbOne"));
        QVERIFY(totals->isEnabled());
        QCOMPARE(totals->isEnabled(), child<QPushButton>(w.get(), "bzvit")->isEnabled());
        w->tWorks->moveTo(w->tWorks->locate(QStringLiteral("tab_N"), 2));
        QTest::mouseClick(totals, Qt::LeftButton);
        QCOMPARE(surnames(layout), QStringList({QStringLiteral("Коваленко")}));
    }

    void totalsForOneWithNobodyToChooseSaysSo()
    {
        t->exec(QStringLiteral("DELETE FROM tabel"));
        t->exec(QStringLiteral("DELETE FROM works"));
        auto w = openWindow();
        MessageLog messages;
        int previews = 0;
        reports::setPreviewInterceptor([&](reports::PrintableReport &) { ++previews; });
        clickRadio(child<QRadioButton>(w.get(), "rbOne"));
        QTest::mouseClick(child<QPushButton>(w.get(), "bTotals"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Виберіть працівника")});
        QCOMPARE(previews, 0);
    }

    void previewsSaveTheirTables_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");       // read back, the heading row included
        QTest::addColumn<QString>("firstCell"); // of the first row under the heading
        for (const char *format : {"xlsx", "csv"}) {
            const bool workbook = QByteArray(format) == "xlsx";
            // The timesheet's absences alone; the totals' total row in a workbook only.
            QTest::addRow("timesheet, %s", format) << QStringLiteral("bzvit") << QString::fromLatin1(format) << 1 + 2 << QStringLiteral("1");
            QTest::addRow("chart, %s", format) << QStringLiteral("bAnaliz") << QString::fromLatin1(format) << 1 + 2 << QStringLiteral("Відпустка");
            QTest::addRow("totals, %s", format) << QStringLiteral("bTotals") << QString::fromLatin1(format) << 1 + 2 + (workbook ? 1 : 0)
                                                << QStringLiteral("1");
        }
    }
    void previewsSaveTheirTables()
    {
        QFETCH(QString, button);
        QFETCH(QString, format);
        QFETCH(int, rows);
        QFETCH(QString, firstCell);
        auto w = openWindow();
        const QString path = t->dir() + QStringLiteral("/звіт.") + format;
        QStringList tools;
        auto watch = test::onModal<reports::ReportPreview>([&](reports::ReportPreview *preview) {
            tools = toolTexts(preview);
            widgets::guarded(preview, [&] { preview->saveAsTable(path); });
            preview->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), qPrintable(button)), Qt::LeftButton);
        QVERIFY(watch->done());
        const qsizetype pdf = tools.indexOf(QStringLiteral("Зберегти як PDF…"));
        QVERIFY2(pdf >= 0, qPrintable(tools.join(u',')));
        QCOMPARE(tools.mid(pdf, 3), QStringList({QStringLiteral("Зберегти як PDF…"), QStringLiteral("Зберегти як Excel…"),
                                                 QStringLiteral("Зберегти як CSV…")}));
        const Sheet sheet = Sheet::read(path);
        QCOMPARE(sheet.rows.size(), rows);
        QCOMPARE(sheet.rows[1].value(0).text(), firstCell);
    }

    // The button itself: the file dialog, the suffix added to a bare name.
    void excelButtonAsksForTheFile()
    {
        MessageLog messages;
        auto w = openWindow();
        const QString typed = t->dir() + QStringLiteral("/підсумки");
        std::unique_ptr<test::Watch> dialogWatch;
        QString caption;
        auto watch = test::onModal<reports::ReportPreview>([&](reports::ReportPreview *preview) {
            dialogWatch = test::onModal<QFileDialog>([&](QFileDialog *dialog) {
                caption = dialog->windowTitle();
                // Typed into the dialog's name box, as the clerk would.
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name)
                    qFatal("no file name box");
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            });
            preview->findChild<QAction *>(QStringLiteral("actionSaveExcel"))->trigger();
            preview->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bTotals"), Qt::LeftButton);
        QVERIFY(watch->done());
        QVERIFY(dialogWatch && dialogWatch->done());
        QCOMPARE(caption, QStringLiteral("Зберегти звіт як книгу Excel"));
        // The clerk is told where the file went.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Звіт збережено у файл «%1.xlsx».").arg(typed)});
        const Sheet sheet = Sheet::read(typed + QStringLiteral(".xlsx"));
        QCOMPARE(sheet.name, QStringLiteral("Підсумки за причинами"));
        QCOMPARE(sheet.rows.size(), 1 + 3);
    }

    void aPreviewWithoutATableOffersPdfOnly()
    {
        reports::TotalsReport report(t->db(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        reports::ReportPreview preview(report);
        const QStringList tools = toolTexts(&preview);
        QVERIFY(tools.contains(QStringLiteral("Зберегти як PDF…")));
        QVERIFY(!tools.contains(QStringLiteral("Зберегти як Excel…")));
        QVERIFY(!tools.contains(QStringLiteral("Зберегти як CSV…")));
        QVERIFY_THROWS_EXCEPTION(zevra::Error, preview.saveAsTable(t->dir() + QStringLiteral("/звіт.csv")));
    }

    void aTableToAFolderThatIsNotThereSaysWhy()
    {
        auto w = openWindow();
        MessageLog messages;
        const QString path = t->dir() + QStringLiteral("/немає/звіт.xlsx");
        auto watch = test::onModal<reports::ReportPreview>([&](reports::ReportPreview *preview) {
            widgets::guarded(preview, [&] { preview->saveAsTable(path); });
            preview->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bTotals"), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.first().text.contains(QStringLiteral("теки «%1/немає» немає").arg(t->dir())), qPrintable(messages.first().text));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestExportWindow)
#include "tst_export_window.moc"
