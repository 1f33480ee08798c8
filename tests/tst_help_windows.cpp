// F1 in the program's real windows asks the help viewer for each window's own
// topic, and in the report period dialog for none.
#include "MessageLog.h"
#include "TestDatabase.h"

#include "dates/DateFormat.h"
#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"
#include "help/about.h"
#include "recording/enterprise.h"
#include "recording/units.h"
#include "recording/range.h"
#include "recording/rangeworks.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "recording/works.h"
#include "reportwindows/Period.h"
#include "reportwindows/vibRep.h"
#include "shell/FirstLogin.h"
#include "shell/FirstStart.h"
#include "shell/ImportReportWindow.h"
#include "shell/OtherDatabase.h"
#include "shell/RegDlg.h"
#include "shell/data.h"
#include "shell/main.h"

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

    std::unique_ptr<QWidget> make(const QString &name)
    {
        if (name == u"fMain")
            return std::make_unique<TfMain>(t->location());
        if (name == u"fRegDlg")
            return std::make_unique<TfRegDlg>(t->db());
        if (name == u"fData")
            return std::make_unique<TfData>();
        if (name == u"fTabel")
            return std::make_unique<TfTabel>(t->db(), QDate(2026, 12, 1));
        if (name == u"fRange")
            return std::make_unique<TfRange>(t->db(), QDate(2026, 12, 1), 1, QStringLiteral("1 Шевченко"));
        if (name == u"fRangeWorks")
            return std::make_unique<TfRangeWorks>(t->db(), QList<int>{1});
        if (name == u"fWorks")
            return std::make_unique<TfWorks>(t->db());
        if (name == u"fReason")
            return std::make_unique<TfReason>(t->db());
        if (name == u"fReport")
            return std::make_unique<TfReport>(t->db(), nullptr);
        if (name == u"fPeriod")
            return std::make_unique<TfPeriod>();
        if (name == u"fEnterprise")
            return std::make_unique<TfEnterprise>(t->db());
        if (name == u"fUnits")
            return std::make_unique<TfUnits>(t->db());
        if (name == u"fAbout")
            return std::make_unique<TfAbout>();
        if (name == u"fFirstStart")
            return std::make_unique<TfFirstStart>(t->location() + QStringLiteral(".new"), TfFirstStart::Reason::Missing);
        if (name == u"fFirstLogin")
            return std::make_unique<TfFirstLogin>();
        if (name == u"fImportReport")
            return std::make_unique<TfImportReport>(QStringLiteral("Звіт"), QStringLiteral("рядки"));
        if (name == u"fOtherDatabase")
            return std::make_unique<TfOtherDatabase>();
        return {};
    }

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
        QTest::newRow("units") << "fUnits" << QStringLiteral("підрозділи");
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
