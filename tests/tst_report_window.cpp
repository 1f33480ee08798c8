// The report window and the report period dialog, driven as a user drives
// them; the reports they start are taken from the preview seam.
#include "Children.h"
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"

#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "reportwindows/Period.h"
#include "reportengine/PdfWriter.h"
#include "reportwindows/ReportPreview.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"
#include "reportwindows/vibRep.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zevra;
using zevra::test::child;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;

namespace {

QDate firstOfMonth() { return QDate::currentDate().addDays(1 - QDate::currentDate().day()); }

// Runs `act` on the next modal dialog of type T once it is up.
template<typename T>
void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

// What the preview was given, read while it was "open".
struct Previewed
{
    int count = 0;
    QString kind;
    QString title;
    reports::ReportLayout layout;
    reports::PieChart chart;
};

// A radio button takes clicks on its circle and text, not on the empty rest of its box.
void clickRadio(QRadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    Previewed previewed;

    std::unique_ptr<TfReport> openWindow()
    {
        auto window = std::make_unique<TfReport>(t->db(), nullptr);
        zevra::test::checkModelContracts(window.get());
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the report window did not become active");
        return window;
    }

    QStringList detailNumbers() const
    {
        QStringList numbers;
        for (const auto &ref : previewed.layout.bands(QStringLiteral("DetailBand1")))
            numbers << ref.band->text(QStringLiteral("QRDBText1"));
        return numbers;
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Петро"), QStringLiteral("Іванович"), QDate(2010, 1, 1), QDate(2011, 1, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(2, QDate::currentDate(), 1, 8);
        t->addAbsence(3, firstOfMonth(), 1, 4);
        previewed = {};
        reports::setPreviewInterceptor([this](reports::PrintableReport &report) {
            ++previewed.count;
            previewed.title = report.reportTitle();
            if (dynamic_cast<TqrWorks1 *>(&report))
                previewed.kind = QStringLiteral("timesheet");
            if (auto *analysis = dynamic_cast<TqrAnaliz *>(&report)) {
                previewed.kind = QStringLiteral("chart");
                previewed.chart = analysis->chart();
            }
            previewed.layout = report.layout();
        });
    }
    void cleanup()
    {
        reports::setPreviewInterceptor({});
        t.reset();
    }

    void opensOnTheDefaultPeriod()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Вибір типу звіту"));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("Тип звіту"));
        QCOMPARE(w->size(), QSize(887, 441));
        QCOMPARE(w->ReportBegin.date(), firstOfMonth());
        QCOMPARE(w->ReportEnd.date(), QDate::currentDate());
        // Opening again resets a period chosen before.
        w->ReportBegin = QDateTime(QDate(2001, 2, 3), QTime(0, 0));
        w->ReportEnd = QDateTime(QDate(2001, 2, 4), QTime(0, 0));
        w->FormCreate();
        QCOMPARE(w->ReportBegin.date(), firstOfMonth());
        QCOMPARE(w->ReportEnd.date(), QDate::currentDate());
        QCOMPARE(child<QLabel>(w.get(), "lBeginDate")->text(), QStringLiteral("З   ") + dates::shortDate(firstOfMonth()));
        QCOMPARE(child<QLabel>(w.get(), "lEndDate")->text(), QStringLiteral("По ") + dates::shortDate(QDate::currentDate()));
        QVERIFY(child<QRadioButton>(w.get(), "rbAll")->isChecked());
        QVERIFY(child<QPushButton>(w.get(), "bAnaliz")->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), child<widgets::DataGrid>(w.get(), "DBGrid1"));
        // Every employee, the dismissed one too, in a read-only grid of the book's columns.
        QCOMPARE(child<widgets::DataGrid>(w.get(), "DBGrid1")->model()->rowCount(), 3);
        QVERIFY(child<widgets::DataGrid>(w.get(), "DBGrid1")->isReadOnly());
        QStringList titles;
        for (int c = 0; c < child<widgets::DataGrid>(w.get(), "DBGrid1")->model()->columnCount(); ++c)
            titles << child<widgets::DataGrid>(w.get(), "DBGrid1")->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("По батькові"),
                                      QStringLiteral("Дата прийому"), QStringLiteral("Дата звільнення")}));
        QCOMPARE(child<widgets::DataGrid>(w.get(), "DBGrid1")->columnWidth(0), 62);
        QCOMPARE(child<widgets::DataGrid>(w.get(), "DBGrid1")->palette().color(QPalette::Base), widgets::DataGrid::infoBackground());

        // Tab order: grid, the group's radio button, bPeriod, bAnaliz, bzvit,
        // bTotals, bP5, bLeave, bSchedule, and round to the grid (in which Tab itself moves between cells).
        child<QRadioButton>(w.get(), "rbAll")->setFocus();
        QStringList order;
        for (int i = 0; i < 8; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{QStringLiteral("rbAll"), QStringLiteral("bPeriod"), QStringLiteral("bAnaliz"), QStringLiteral("bzvit"),
                                     QStringLiteral("bTotals"), QStringLiteral("bP5"), QStringLiteral("bLeave"), QStringLiteral("bSchedule")}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBGrid1"));
    }

    void chartOnlyForAllEmployees()
    {
        auto w = openWindow();
        clickRadio(child<QRadioButton>(w.get(), "rbOne"));
        QVERIFY(child<QRadioButton>(w.get(), "rbOne")->isChecked());
        QVERIFY(!child<QPushButton>(w.get(), "bAnaliz")->isEnabled());
        // The year's leave schedule covers everyone too; the leave balances may be of one.
        QVERIFY(!child<QPushButton>(w.get(), "bSchedule")->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), "bLeave")->isEnabled());
        clickRadio(child<QRadioButton>(w.get(), "rbAll"));
        QVERIFY(child<QPushButton>(w.get(), "bAnaliz")->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), "bSchedule")->isEnabled());
    }

    void periodDialogSetsThePeriod()
    {
        auto w = openWindow();
        bool checked = false;
        whenModal<TfPeriod>([&](TfPeriod *d) {
            // The first calendar takes the focus once the dialog is active.
            const bool focused = QTest::qWaitFor([&] {
                return QApplication::focusWidget() && child<QCalendarWidget>(d, "MonthCalendar1")->isAncestorOf(QApplication::focusWidget());
            }, 5000);
            checked = d->windowTitle() == u"Вкажіть період звіту" && d->size() == QSize(415, 260)
                   && child<QCalendarWidget>(d, "MonthCalendar1")->selectedDate() == firstOfMonth()
                   && child<QCalendarWidget>(d, "MonthCalendar2")->selectedDate() == QDate::currentDate()
                   && focused && d->property("helpKeyword").isNull();
            // Start after end is taken as it is.
            child<QCalendarWidget>(d, "MonthCalendar1")->setSelectedDate(QDate(2026, 3, 20));
            child<QCalendarWidget>(d, "MonthCalendar2")->setSelectedDate(QDate(2026, 3, 10));
            QTest::mouseClick(child<QPushButton>(d, "bOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bPeriod"), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(w->ReportBegin, QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
        QCOMPARE(w->ReportEnd, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        QCOMPARE(child<QLabel>(w.get(), "lBeginDate")->text(), QStringLiteral("З   20.03.2026"));
        QCOMPARE(child<QLabel>(w.get(), "lEndDate")->text(), QStringLiteral("По 10.03.2026"));

        // Opened again, the dialog shows the default range, not the one chosen.
        QDate shown;
        whenModal<TfPeriod>([&](TfPeriod *d) {
            shown = child<QCalendarWidget>(d, "MonthCalendar1")->selectedDate();
            child<QCalendarWidget>(d, "MonthCalendar1")->setSelectedDate(QDate(2025, 1, 1));
            QTest::mouseClick(child<QPushButton>(d, "bCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bPeriod"), Qt::LeftButton);
        QCOMPARE(shown, firstOfMonth());
        QCOMPARE(w->ReportBegin.date(), QDate(2026, 3, 20)); // "Ні" changes nothing
    }

    void periodDialogKeysAndCloseBox()
    {
        auto w = openWindow();
        bool stayedOpen = false;
        whenModal<TfPeriod>([&](TfPeriod *d) {
            child<QCalendarWidget>(d, "MonthCalendar1")->setSelectedDate(QDate(2024, 5, 1));
            (void)QTest::qWaitFor([&] { return QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()); }, 5000);
            // Esc does not close it, nor does Enter on a calendar.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            stayedOpen = d->isVisible();
            d->close(); // the close box: "Ні"
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bPeriod"), Qt::LeftButton);
        QVERIFY(stayedOpen);
        QCOMPARE(w->ReportBegin.date(), firstOfMonth());

        // Enter presses a button that has the focus.
        whenModal<TfPeriod>([&](TfPeriod *d) {
            child<QCalendarWidget>(d, "MonthCalendar2")->setSelectedDate(QDate(2030, 1, 2));
            child<QPushButton>(d, "bOk")->setFocus();
            QTest::keyClick(child<QPushButton>(d, "bOk"), Qt::Key_Return);
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bPeriod"), Qt::LeftButton);
        QCOMPARE(w->ReportEnd.date(), QDate(2030, 1, 2));
    }

    void timesheetForAll()
    {
        auto w = openWindow();
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(previewed.count, 1);
        QCOMPARE(previewed.kind, QStringLiteral("timesheet"));
        QCOMPARE(previewed.title, QStringLiteral("Табель невиходів"));
        QStringList numbers = detailNumbers();
        numbers.sort();
        QCOMPARE(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        const auto title = previewed.layout.bands(QStringLiteral("TitleBand1"));
        QCOMPARE(title[0].band->text(QStringLiteral("qlDate")),
                 QStringLiteral("з ") + dates::shortDate(firstOfMonth()) + QStringLiteral(" по ") + dates::shortDate(QDate::currentDate()));
        // The report is gone once its preview has closed.
        QVERIFY(w->findChildren<TqrWorks1 *>().isEmpty());
    }

    void timesheetForTheSelectedWorker()
    {
        auto w = openWindow();
        widgets::DataGrid *grid = child<widgets::DataGrid>(w.get(), "DBGrid1");
        const int row = [&] {
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, 0).data().toString() == u"2")
                    return r;
            return -1;
        }();
        QVERIFY(row >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
        QCOMPARE(w->tWorks->fieldByName(QStringLiteral("tab_N"))->asInteger(), 2);
        clickRadio(child<QRadioButton>(w.get(), "rbOne"));
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(previewed.count, 1);
        QCOMPARE(detailNumbers(), QStringList{QStringLiteral("2")});
        const auto footers = previewed.layout.bands(QStringLiteral("GroupFooterBand1"));
        QCOMPARE(footers[0].band->text(QStringLiteral("QRExpr1")), QStringLiteral("8"));
    }

    void oneWorkerWithAnEmptyListSaysSo()
    {
        t->exec(QStringLiteral("DELETE FROM tabel"));
        t->exec(QStringLiteral("DELETE FROM works"));
        auto w = openWindow();
        MessageLog messages;
        clickRadio(child<QRadioButton>(w.get(), "rbOne"));
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Виберіть працівника")});
        QCOMPARE(previewed.count, 0);
        // With "Всі" the empty report still comes.
        clickRadio(child<QRadioButton>(w.get(), "rbAll"));
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(previewed.count, 1);
        QCOMPARE(previewed.layout.pageCount(), 1);
    }

    void databaseErrorShowsNoPreview()
    {
        auto w = openWindow();
        t->exec(QStringLiteral("DROP TABLE tabel"));
        MessageLog messages;
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("tabel")), qPrintable(messages.last().text));
        QTest::mouseClick(child<QPushButton>(w.get(), "bAnaliz"), Qt::LeftButton);
        QCOMPARE(messages.count(), 2);
        QCOMPARE(previewed.count, 0);
        QVERIFY(w->isVisible());
    }

    void missingWorksOpensEmpty()
    {
        t->exec(QStringLiteral("DROP TABLE tabel"));
        t->exec(QStringLiteral("DROP TABLE works"));
        MessageLog messages;
        auto w = std::make_unique<TfReport>(t->db(), nullptr);
        zevra::test::checkModelContracts(w.get());
        QCOMPARE(messages.count(), 1);
        QVERIFY(!w->tWorks->isActive());
        QCOMPARE(child<widgets::DataGrid>(w.get(), "DBGrid1")->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(w.get(), "lBeginDate")->text(), QStringLiteral("З   ") + dates::shortDate(firstOfMonth()));
    }

    void analysisChart()
    {
        auto w = openWindow();
        QTest::mouseClick(child<QPushButton>(w.get(), "bAnaliz"), Qt::LeftButton);
        QCOMPARE(previewed.count, 1);
        QCOMPARE(previewed.kind, QStringLiteral("chart"));
        QCOMPARE(previewed.title, QStringLiteral("Діаграма невиходів працівників підприємства"));
        QCOMPARE(previewed.chart.slices.size(), 1);
        QCOMPARE(previewed.chart.slices[0].value, 12.0); // the dismissed employee's 4 hours count
        QCOMPARE(previewed.chart.slices[0].markText, QStringLiteral("Відпустка 100 %"));
    }

    // The real preview: modal, titled, its pages, its PDF.
    void realPreview()
    {
        reports::setPreviewInterceptor({});
        for (int n = 10; n < 70; ++n)
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
        auto w = openWindow();
        QString caption;
        int pages = 0;
        int pdfPages = 0;
        bool modal = false;
        const QString pdf = t->dir() + QStringLiteral("/табель.pdf");
        whenModal<reports::ReportPreview>([&](reports::ReportPreview *p) {
            caption = p->windowTitle();
            modal = p->isModal();
            pages = p->pageCount();
            p->previewWidget()->setCurrentPage(2);
            pdfPages = p->saveAsPdf(pdf);
            p->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Табель невиходів"));
        QVERIFY(modal);
        QVERIFY(pages >= 3);
        QCOMPARE(pdfPages, pages);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        // The chart's preview is captioned with its printed heading.
        whenModal<reports::ReportPreview>([&](reports::ReportPreview *p) {
            caption = p->windowTitle();
            pages = p->pageCount();
            p->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bAnaliz"), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Діаграма невиходів працівників підприємства"));
        QCOMPARE(pages, 1);
    }

    // The preview saves over an ordinary file only: the database (by another
    // name or a link), another SQLite file, a folder or a FIFO are refused through
    // the one error handler, and stay as they were.
    void previewSaveRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("why");
        // As a PDF and as the exports' workbook and CSV.
        for (const char *format : {"pdf", "xlsx", "csv"}) {
            QTest::addRow("%s, the open database", format) << "database" << format << "це файл відкритої бази даних";
            QTest::addRow("%s, a link to it", format) << "link" << format << "це файл відкритої бази даних";
            QTest::addRow("%s, a folder", format) << "folder" << format << "це тека";
            QTest::addRow("%s, a FIFO", format) << "fifo" << format << "це не звичайний файл (пристрій, канал або сокет)";
        }
    }
    void previewSaveRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, why);
        if (kind != u"folder" && kind != u"fifo" && t->isPostgres())
            QSKIP("a server database is no file");
        reports::setPreviewInterceptor({});
        QString output = t->dir() + QStringLiteral("/звіт.") + format;
        if (kind == u"database")
            QCOMPARE(::link(QFile::encodeName(t->location()).constData(), QFile::encodeName(output).constData()), 0);
        else if (kind == u"link")
            QVERIFY(QFile::link(t->location(), output));
        else if (kind == u"folder")
            QVERIFY(QDir().mkdir(output));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
        const QFileInfo before(output);
        const qint64 size = before.isFile() ? before.size() : 0;
        const int workers = t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt();
        MessageLog log;
        auto w = openWindow();
        whenModal<reports::ReportPreview>([&](reports::ReportPreview *p) {
            widgets::guarded(p, [&] {
                if (format == u"pdf")
                    p->saveAsPdf(output);
                else
                    p->saveAsTable(output);
            });
            p->accept();
        });
        QTest::mouseClick(child<QPushButton>(w.get(), "bzvit"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("Звіт не записано у «%1»: %2. Вкажіть інший файл.").arg(output, why)});
        const QFileInfo after(output);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        if (after.isFile())
            QCOMPARE(after.size(), size);
        // The database itself, opened afresh, is whole.
        auto again = t->openAnother();
        QSqlQuery employees = again->exec(QStringLiteral("SELECT count(*) FROM works"));
        QVERIFY(employees.next());
        QCOMPARE(employees.value(0).toInt(), workers);
    }

    void pdfToAFolderThatIsNotThereFails()
    {
        TqrWorks1 report(t->db(), nullptr);
        report.openFor(QDateTime(firstOfMonth(), QTime(0, 0)), QDateTime(QDate::currentDate(), QTime(0, 0)));
        const QString path = t->dir() + QStringLiteral("/немає/звіт.pdf");
        QVERIFY_THROWS_EXCEPTION(zevra::Error, reports::writePdf(report, path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
