// zevra-test: both-engines
// The windows of form П-5 driven as the clerk drives them: the enterprise's
// details (a code of ЄДРПОУ that is not eight digits, or whose check digit is
// wrong, refused through the one error handler, nothing written; a good one
// saved on closing or by "Зберегти"; titles shown whole; no row added or deleted),
// and the report window's button "Табель П-5" (the month of the period's
// start, "Один робітник", the warning of unmapped reasons before the
// preview, the real preview with its workbook).
#include "MessageLog.h"
#include "Modal.h"
#include "SheetReader.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "recording/enterprise.h"
#include "reports/P5Report.h"
#include "reportwindows/ReportPreview.h"
#include "reportwindows/vibRep.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zevra;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::test::key;
using zevra::test::typeText;

namespace {

constexpr int edrpouColumn = 1;

void clickRadio(QRadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

} // namespace

class TestP5Window : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // What the preview was given.
    int previews = 0;
    QString previewTitle;
    reports::ReportLayout previewed;

    std::unique_ptr<TfEnterprise> openDetails()
    {
        auto w = std::make_unique<TfEnterprise>(t->db());
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the details window did not become active");
        return w;
    }

    // Types into the ЄДРПОУ cell and closes the window, saving.
    void typeCode(TfEnterprise &w, const QString &code)
    {
        widgets::DataGrid *grid = w.detailsGrid();
        grid->setFocus();
        grid->setCurrentColumn(edrpouColumn);
        typeText(code);
        key(Qt::Key_Tab);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    }

    std::unique_ptr<TfReport> openReportWindow()
    {
        auto w = std::make_unique<TfReport>(t->db(), nullptr);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the report window did not become active");
        // A period that starts in March 2021 and ends in April: the form is March's.
        w->ReportBegin = QDateTime(QDate(2021, 3, 20), QTime(0, 0));
        w->ReportEnd = QDateTime(QDate(2021, 4, 10), QTime(0, 0));
        return w;
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Неявка з дозволу"));
        t->exec(QStringLiteral("DELETE FROM reason_code"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В')"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addAbsence(1, QDate(2021, 3, 3), 1, 8);
        t->addAbsence(2, QDate(2021, 3, 4), 2, 2);
        previews = 0;
        previewTitle.clear();
        previewed = {};
        reports::setPreviewInterceptor([this](reports::PrintableReport &report) {
            ++previews;
            previewTitle = report.reportTitle();
            previewed = report.layout();
        });
    }
    void cleanup()
    {
        reports::setPreviewInterceptor({});
        t.reset();
    }

    void detailsRefuseABadCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("Код «%1» не підходить: потрібен код ЄДРПОУ з восьми цифр або РНОКПП фізичної особи — "
                                              "підприємця з десяти цифр.");
        for (const QString &code : {QStringLiteral("1234567"), QStringLiteral("1234-567"), QStringLiteral("1234567О"), QStringLiteral("1234 567")})
            QTest::newRow(qPrintable(code)) << code << format.arg(code);
        QTest::newRow("wrong check digit") << QStringLiteral("12345670")
                                           << QStringLiteral("У коді ЄДРПОУ «12345670» помилка: остання, контрольна цифра не сходиться "
                                                             "з іншими. Звірте код із випискою з ЄДР.");
    }
    void detailsRefuseABadCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        MessageLog messages(QMessageBox::Yes);
        auto w = openDetails();
        QCOMPARE(w->windowTitle(), QStringLiteral("Реквізити підприємства"));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("реквізити підприємства"));
        typeCode(*w, code);
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QCOMPARE(messages.last().text, message);
        QVERIFY(w->isVisible());
        QVERIFY(w->tEnterprise.isEditing());
        QVERIFY(t->scalar(QStringLiteral("SELECT ent_edrpou FROM enterprise")).isNull());
        // Not saving drops the typing; the window then closes.
        messages.answer(QMessageBox::No);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(t->scalar(QStringLiteral("SELECT ent_edrpou FROM enterprise")).isNull());
    }

    void detailsTakeAGoodCode()
    {
        MessageLog messages(QMessageBox::Yes);
        auto w = openDetails();
        QCOMPARE(w->detailsGrid()->model()->rowCount(), 1);
        typeCode(*w, QStringLiteral("00032129"));
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Зберегти зміни?")});
        QCOMPARE(t->scalar(QStringLiteral("SELECT ent_edrpou FROM enterprise")).toString(), QStringLiteral("00032129"));
    }

    // "Зберегти" (and Ctrl+S) saves and the window stays; every title fits its column.
    void detailsSavedWithoutClosing()
    {
        MessageLog messages;
        auto w = openDetails();
        widgets::DataGrid *grid = w->detailsGrid();
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(grid->columnWidth(column) >= grid->titleWidth(title), qPrintable(title));
        }
        // As wide as the columns, where the screen is wide enough.
        QVERIFY(w->width() >= qMin(grid->horizontalHeader()->length(), w->screen()->availableGeometry().width() - 40));
        grid->setFocus();
        grid->setCurrentColumn(edrpouColumn);
        typeText(QStringLiteral("3218500007"));
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w->isVisible());
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(t->scalar(QStringLiteral("SELECT ent_edrpou FROM enterprise")).toString(), QStringLiteral("3218500007"));
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("savedLabel"))->text().startsWith(QStringLiteral("Збережено о ")));
        grid->setCurrentColumn(0);
        typeText(QStringLiteral("ТОВ «Зевра»"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QCOMPARE(t->scalar(QStringLiteral("SELECT ent_name FROM enterprise")).toString(), QStringLiteral("ТОВ «Зевра»"));
    }

    void detailsKeepTheirOneRow()
    {
        MessageLog messages;
        auto w = openDetails();
        widgets::DataGrid *grid = w->detailsGrid();
        grid->setFocus();
        key(Qt::Key_Insert);
        key(Qt::Key_Down);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(!w->tEnterprise.isEditing());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM enterprise")).toInt(), 1);
    }

    // A database whose one row another tool deleted gets it back.
    void detailsRowMadeAgain()
    {
        t->exec(QStringLiteral("DELETE FROM enterprise"));
        auto w = openDetails();
        QCOMPARE(w->detailsGrid()->model()->rowCount(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM enterprise")).toInt(), 1);
    }

    void buttonShowsTheMonthOfThePeriodsStart()
    {
        MessageLog messages;
        auto w = openReportWindow();
        auto *button = w->findChild<QPushButton *>(QStringLiteral("bP5"));
        QCOMPARE(button->text(), QStringLiteral("Табель П-5"));
        QVERIFY(button->isEnabled());
        // Below "Діаграма аналізу".
        QVERIFY(button->geometry().top() > w->findChild<QPushButton *>(QStringLiteral("bAnaliz"))->geometry().bottom());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(previews, 1);
        QCOMPARE(previewTitle, QStringLiteral("Табель П-5"));
        const auto header = previewed.bands(QStringLiteral("formHeader"));
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0].band->text(QStringLiteral("period")), QStringLiteral("Звітний період з 01.03.2021 по 31.03.2021"));
        QCOMPARE(previewed.bands(QStringLiteral("employee")).size(), 2);
        // The unmapped reason, before the preview opened.
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QVERIFY2(messages.first().text.contains(QStringLiteral("Неявка з дозволу (№ 2)")), qPrintable(messages.first().text));
    }

    void buttonHonoursOneWorker()
    {
        MessageLog messages;
        auto w = openReportWindow();
        widgets::DataGrid *grid = w->findChild<widgets::DataGrid *>(QStringLiteral("DBGrid1"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(w->tWorks->fieldByName(QStringLiteral("tab_N"))->asInteger(), 1);
        clickRadio(w->findChild<QRadioButton *>(QStringLiteral("rbOne")));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("bP5")), Qt::LeftButton);
        QCOMPARE(previews, 1);
        const auto blocks = previewed.bands(QStringLiteral("employee"));
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].band->text(QStringLiteral("tabN")), QStringLiteral("1"));
        // Employee 1's reasons all have codes: no warning.
        QCOMPARE(messages.count(), 0);
    }

    // The real preview, also run under an X server by ctest (tst_p5_window_x11).
    void realPreviewOpens()
    {
        reports::setPreviewInterceptor({});
        MessageLog messages;
        auto w = openReportWindow();
        QString caption;
        int pages = 0;
        bool excel = false, csv = true;
        const QString xlsx = t->dir() + QStringLiteral("/табель.xlsx");
        const auto watch = test::onModal<reports::ReportPreview>([&](reports::ReportPreview *p) {
            caption = p->windowTitle();
            pages = p->pageCount();
            excel = p->findChild<QAction *>(QStringLiteral("actionSaveExcel")) != nullptr;
            csv = p->findChild<QAction *>(QStringLiteral("actionSaveCsv")) != nullptr;
            p->saveAsTable(xlsx);
            p->accept();
        });
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("bP5")), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Табель П-5"));
        QCOMPARE(pages, 1);
        QVERIFY(excel);
        QVERIFY(!csv); // the form is no table
        const test::Sheet sheet = test::Sheet::read(xlsx);
        QCOMPARE(sheet.name, QStringLiteral("Табель П-5"));
        QCOMPARE(sheet.setup.freeze, QStringLiteral("E14"));
        QCOMPARE(messages.count(), 1); // the warning came first
    }
};

QTEST_MAIN(TestP5Window)
#include "tst_p5_window.moc"
