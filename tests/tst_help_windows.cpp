// F1 in the program's real windows asks the help viewer for each window's own
// topic, and in the report period dialog for none.
#include "MessageLog.h"
#include "Modal.h"
#include "ProgramWindows.h"
#include "SignedIn.h"
#include "TestDatabase.h"

#include "dates/DateFormat.h"
#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpKeywords.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"
#include "reportwindows/ReportPreview.h"
#include "shell/data.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace zevra;
using namespace zevra::help;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;

class TestHelpWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<MessageLog> messages;

    // Every window the program has.
    const QStringList windowNames = zevra::test::programWindowNames();

    std::unique_ptr<QWidget> make(const QString &name) { return zevra::test::makeProgramWindow(name, *t); }

private Q_SLOTS:
    void initTestCase()
    {
        setHelpDirectories({QStringLiteral(ZEVRA_BINARY_DIR)});
        installHelp(*qApp);
    }
    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->setPeriod(QDate(2026, 12, 1));
        messages = std::make_unique<MessageLog>();
        HelpRequests::instance().clear();
    }
    void cleanup()
    {
        messages.reset();
        t.reset();
    }
    void cleanupTestCase() { HelpViewer::dispose(); }

    void f1AsksForTheWindowsTopic_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyword"); // empty: no request at all
        QTest::newRow("main window") << "fMain" << QStringLiteral("Загальні відомості");
        QTest::newRow("login") << "fRegDlg" << QStringLiteral("Ввід паролю");
        QTest::newRow("working period") << "fData" << QStringLiteral("Зміна періоду");
        QTest::newRow("timesheet") << "fTabel" << QStringLiteral("Табель невиходів");
        QTest::newRow("absence over several days") << "fRange" << QStringLiteral("невихід на кілька днів");
        QTest::newRow("its employee list") << "fRangeWorks" << QStringLiteral("невихід на кілька днів");
        QTest::newRow("employee book") << "fWorks" << QStringLiteral("Довідник працівників");
        QTest::newRow("reason book") << "fReason" << QStringLiteral("довідник невиходів");
        QTest::newRow("report window") << "fReport" << QStringLiteral("Тип звіту");
        QTest::newRow("about") << "fAbout" << QStringLiteral("Про програму");
        QTest::newRow("enterprise details") << "fEnterprise" << QStringLiteral("реквізити підприємства");
        QTest::newRow("timesheet codes") << "fCodes" << QStringLiteral("коди табеля");
        QTest::newRow("work calendar") << "fWorkCalendar" << QStringLiteral("виробничий календар");
        QTest::newRow("leave entitlements") << "fLeaveRights" << QStringLiteral("відпустки");
        QTest::newRow("leave schedule") << "fLeavePlan" << QStringLiteral("Графік відпусток");
        QTest::newRow("change log") << "fJournal" << QStringLiteral("Журнал змін");
        QTest::newRow("report period") << "fPeriod" << QString();
        QTest::newRow("first start") << "fFirstStart" << QStringLiteral("Перший запуск");
        QTest::newRow("first login") << "fFirstLogin" << QStringLiteral("Перший запуск");
        QTest::newRow("import report") << "fImportReport" << QStringLiteral("Перший запуск");
        QTest::newRow("other database") << "fOtherDatabase" << QStringLiteral("Перший запуск");
    }
    void f1AsksForTheWindowsTopic()
    {
        QFETCH(QString, window);
        QFETCH(QString, keyword);
        std::unique_ptr<QWidget> w = make(window);
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget *target = w->focusWidget() ? w->focusWidget() : w.get();
        QTest::keyClick(target, Qt::Key_F1);
        if (keyword.isEmpty()) {
            QVERIFY(HelpRequests::instance().isEmpty());
        } else {
            QCOMPARE(HelpRequests::instance().history().size(), 1);
            QCOMPARE(HelpRequests::instance().last().kind, HelpRequest::Kind::Keyword);
            QCOMPARE(HelpRequests::instance().last().keyword, keyword);
        }
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
        HelpViewer::dispose();
    }

    // Every window of the table takes its keyword from it, and every window the
    // program has is in the table, but the report period dialog.
    void everyWindowsKeywordIsTheTables_data()
    {
        QTest::addColumn<QString>("window");
        for (const WindowKeyword &entry : windowKeywords()) {
            if (entry.window != u"fCloseMonths")
                QTest::newRow(qPrintable(entry.window)) << entry.window;
        }
    }
    void everyWindowsKeywordIsTheTables()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> w = make(window);
        QVERIFY2(w, "a window of the table that the program does not have");
        QCOMPARE(w->property(helpKeywordProperty).toString(), keywordForWindow(window));
        QVERIFY(!keywordForWindow(window).isEmpty());
    }
    void everyWindowIsInTheTable()
    {
        for (const QString &name : windowNames) {
            if (name != u"fPeriod")
                QVERIFY2(!keywordForWindow(name).isEmpty(), qPrintable(name));
        }
    }

    // Closing months asks for the month in the working-period dialog, with a topic of its own.
    void closingMonthsHasItsOwnTopic()
    {
        t->addUser(QStringLiteral("olena"), QStringLiteral("secret"));
        const auto window = zevra::test::signedInMainWindow(t->location(), QStringLiteral("olena"), QStringLiteral("secret"));
        QVERIFY(window);
        QString keyword;
        const auto ask = zevra::test::onModal<TfData>([&](TfData *dialog) {
            keyword = dialog->property(helpKeywordProperty).toString();
            dialog->reject();
        });
        window->findChild<QAction *>(QStringLiteral("nCloseMonth"))->trigger();
        QCOMPARE(keyword, keywordForWindow(QStringLiteral("fCloseMonths")));
        QCOMPARE(keyword, QStringLiteral("Закриття місяців"));
    }

    // F1 in the previews of the totals and of form П-5 opens their topics;
    // Esc puts the viewer away.
    void f1InTheirPreviews_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("totals") << "bTotals" << QStringLiteral("Підсумки за причинами");
        QTest::newRow("form П-5") << "bP5" << QStringLiteral("Табель П-5");
        QTest::newRow("leave balances") << "bLeave" << QStringLiteral("Залишки відпусток");
    }
    void f1InTheirPreviews()
    {
        QFETCH(QString, button);
        QFETCH(QString, keyword);
        std::unique_ptr<QWidget> w = make(QStringLiteral("fReport"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const auto watch = zevra::test::onModal<reports::ReportPreview>([](reports::ReportPreview *preview) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            preview->accept();
        });
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        QVERIFY(watch->done());
        QCOMPARE(HelpRequests::instance().history().size(), 1);
        QCOMPARE(HelpRequests::instance().last().keyword, keyword);
        HelpViewer::dispose();
    }

    void escPutsTheViewerAway()
    {
        HelpRequests::instance().submit({HelpRequest::Kind::Contents, QStringLiteral("Zevra.hlp"), {}});
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        viewer->show();
        viewer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        HelpViewer::dispose();
    }

    // The viewer has the desktop's font whoever opens it: its tabs and
    // contents are not cut to the opener's large font nor shrunk to its small one.
    void viewerKeepsTheDesktopsFont_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("login, 20 px") << "fRegDlg";
        QTest::newRow("about") << "fAbout";
        QTest::newRow("report period") << "fPeriod";
        QTest::newRow("working period") << "fData";
        QTest::newRow("timesheet") << "fTabel";
        QTest::newRow("first start") << "fFirstStart";
    }
    void viewerKeepsTheDesktopsFont()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> w = make(window);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(QApplication::activeModalWidget(), w.get());
        HelpRequests::instance().submit({HelpRequest::Kind::Contents, QStringLiteral("Zevra.hlp"), {}});
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QCOMPARE(viewer->parentWidget(), w.get());
        const QFont desktop = QApplication::font();
        for (const QWidget *part : viewer->findChildren<QWidget *>()) {
            QVERIFY2(part->font().family() == desktop.family(), qPrintable(QString::fromLatin1(part->metaObject()->className()) + u' ' + part->objectName()));
            QCOMPARE(part->font().pointSizeF(), desktop.pointSizeF());
            QCOMPARE(part->font().pixelSize(), desktop.pixelSize());
        }
        const QTabBar *tabs = viewer->findChild<QTabWidget *>()->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->tabRect(i).width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), qPrintable(tabs->tabText(i)));
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
        HelpViewer::dispose();
    }
};

QTEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
