// F1 in every window, the help viewer and the help file it opens: the
// keyword each window asks for, the topic it lands on, the windows that ask
// for nothing, the open menu that asks for the contents, and the messages
// for a help file or topic that is not there.
#include "MessageLog.h"
#include "Typing.h"
#include "TestDatabase.h"

#include "app/ReportCatalogue.h"
#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpKeyFilter.h"
#include "help/HelpKeywords.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace zevra::help;
using zevra::test::MessageLog;

namespace {

const QString builtHelpFile = QStringLiteral(ZEVRA_BINARY_DIR "/zevra.qch");

// The compiled help file read on its own, apart from the viewer, to learn
// where each keyword should land.
class HelpFileReader
{
public:
    explicit HelpFileReader(const QString &path) : engine(dir.filePath(QStringLiteral("check.qhc")))
    {
        engine.setReadOnly(false);
        ok = engine.setupData() && engine.registerDocumentation(path);
    }
    QUrl topicForIdentifier(const QString &id) const
    {
        const QList<QHelpLink> links = engine.documentsForIdentifier(id);
        return links.isEmpty() ? QUrl() : links.constFirst().url;
    }
    QUrl topicForKeyword(const QString &keyword) const
    {
        const QList<QHelpLink> links = engine.documentsForKeyword(keyword);
        return links.isEmpty() ? QUrl() : links.constFirst().url;
    }

    QTemporaryDir dir;
    QHelpEngineCore engine;
    bool ok = false;
};

// A window as the program's windows are: a name, a keyword, a few controls.
struct StandIn
{
    explicit StandIn(const QString &name, const QString &keyword, QWidget *parent = nullptr)
        : window(parent)
    {
        window.setObjectName(name);
        if (!keyword.isNull())
            window.setProperty(helpKeywordProperty, keyword);
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Так"), &window);
        combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Відпустка"), QStringLiteral("Лікарняний")});
        calendar = new QCalendarWidget(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(combo);
        layout->addWidget(calendar);
    }
    void show()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QDialog window;
    QLineEdit *edit;
    QPushButton *button;
    QComboBox *combo;
    QCalendarWidget *calendar;
};

HelpRequest keywordRequest(const QString &keyword) { return {HelpRequest::Kind::Keyword, QStringLiteral("ZEVRA.HLP"), keyword}; }

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HelpFileReader> reader;
    std::unique_ptr<MessageLog> messages;

    HelpRequests &requests() { return HelpRequests::instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(builtHelpFile), "the build makes zevra.qch beside the program");
        setHelpDirectories({QStringLiteral(ZEVRA_BINARY_DIR)});
        installHelp(*qApp);
        reader = std::make_unique<HelpFileReader>(builtHelpFile);
        QVERIFY2(reader->ok, qPrintable(reader->engine.error()));
    }
    void init()
    {
        messages = std::make_unique<MessageLog>();
        requests().clear();
    }
    void cleanup()
    {
        messages.reset();
        setHelpDirectories({QStringLiteral(ZEVRA_BINARY_DIR)});
    }
    void cleanupTestCase() { HelpViewer::dispose(); }

    // Every window's keyword, and each report preview's, names a topic of the
    // built file, both as the identifier F1 looks up first and in the keyword index.
    void everyKeywordHasATopic_data()
    {
        QTest::addColumn<QString>("keyword");
        for (const WindowKeyword &entry : windowKeywords())
            QTest::newRow(qPrintable(entry.window)) << entry.keyword;
        for (const zevra::app::ReportKind &kind : zevra::app::reportKinds())
            QTest::addRow("preview of %s", qPrintable(kind.name)) << kind.helpKeyword;
    }
    void everyKeywordHasATopic()
    {
        QFETCH(QString, keyword);
        const QUrl byId = reader->topicForIdentifier(keyword);
        const QUrl byIndex = reader->topicForKeyword(keyword);
        QVERIFY2(byId.isValid(), qPrintable(keyword));
        QCOMPARE(byIndex, byId);
        const QString page = QString::fromUtf8(reader->engine.fileData(byId));
        QVERIFY(page.contains(QStringLiteral("<h1>")));
        QVERIFY(page.contains(QStringLiteral("lang=\"uk\"")));
    }

    // Each topic wears the help's style sheet (a page whose link the browser
    // cannot follow falls back to plain black text).
    void topicsWearTheHelpStyle_data() { everyKeywordHasATopic_data(); }
    void topicsWearTheHelpStyle()
    {
        QFETCH(QString, keyword);
        showHelpContents();
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QVERIFY(viewer->showKeyword(keyword));
        auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("browser"));
        const QTextBlock heading = browser->document()->firstBlock();
        QCOMPARE(heading.blockFormat().headingLevel(), 1);
        QCOMPARE(heading.charFormat().foreground().color(), QColor(QStringLiteral("#102a6b")));
    }

    // The table covers every window but the report period dialog, and closing months.
    void keywordTable()
    {
        QCOMPARE(windowKeywords().size(), 27);
        QCOMPARE(keywordForWindow(QStringLiteral("fReason")), QStringLiteral("довідник невиходів"));
        QCOMPARE(keywordForWindow(QStringLiteral("fAbout")), QStringLiteral("Про програму"));
        QVERIFY(keywordForWindow(QStringLiteral("fPeriod")).isEmpty());
    }

    // F1 asks for the window's keyword whichever control has the focus, and
    // the viewer shows the topic filed under it.
    void f1AsksForTheWindowsKeyword_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("control");
        const QStringList controls{QStringLiteral("edit"), QStringLiteral("button"), QStringLiteral("calendar"),
                                   QStringLiteral("window")};
        for (const WindowKeyword &entry : windowKeywords()) {
            for (const QString &control : controls)
                QTest::addRow("%s in %s", qPrintable(control), qPrintable(entry.window))
                    << entry.window << entry.keyword << control;
        }
    }
    void f1AsksForTheWindowsKeyword()
    {
        QFETCH(QString, window);
        QFETCH(QString, keyword);
        QFETCH(QString, control);
        StandIn standIn(window, keyword);
        standIn.show();
        QWidget *target = &standIn.window;
        if (control == QLatin1String("edit"))
            target = standIn.edit;
        else if (control == QLatin1String("button"))
            target = standIn.button;
        else if (control == QLatin1String("calendar"))
            target = standIn.calendar->findChild<QAbstractItemView *>();
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);

        QCOMPARE(requests().history().size(), 1);
        QCOMPARE(requests().last(), keywordRequest(keyword));
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->currentUrl(), reader->topicForIdentifier(keyword));
        QVERIFY(!viewer->currentTitle().isEmpty());
    }

    // The report period dialog has no keyword: F1 there is an ordinary key.
    void f1InTheReportPeriodDialogAsksNothing()
    {
        HelpViewer::dispose();
        StandIn period(QStringLiteral("fPeriod"), QString());
        period.show();
        QWidget *calendar = period.calendar->findChild<QAbstractItemView *>();
        QVERIFY(calendar);
        for (QWidget *target : {calendar, static_cast<QWidget *>(period.button), static_cast<QWidget *>(&period.window)})
            QTest::keyClick(target, Qt::Key_F1);
        QVERIFY(requests().isEmpty());
        QVERIFY(!HelpViewer::current());
        QVERIFY(messages->texts().isEmpty());
    }

    // Nor does it borrow the keyword of the report window that opened it.
    void f1InAChildDialogUsesOnlyItsOwnKeyword()
    {
        StandIn report(QStringLiteral("fReport"), QStringLiteral("Тип звіту"));
        report.show();
        StandIn period(QStringLiteral("fPeriod"), QString(), &report.window);
        period.show();
        QTest::keyClick(period.edit, Qt::Key_F1);
        QVERIFY(requests().isEmpty());
        QTest::keyClick(report.edit, Qt::Key_F1);
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("Тип звіту")));
    }

    // A drop-down list belongs to the window it dropped from.
    void f1InADropDownListUsesItsWindow()
    {
        StandIn tabel(QStringLiteral("fTabel"), QStringLiteral("Табель невиходів"));
        tabel.show();
        tabel.combo->showPopup();
        QAbstractItemView *list = tabel.combo->view();
        QVERIFY(list->isVisible());
        QVERIFY(list->window() != &tabel.window);
        QTest::keyClick(list, Qt::Key_F1);
        QCOMPARE(requests().history().size(), 1);
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("Табель невиходів")));
        tabel.combo->hidePopup();
    }

    // With a menu open F1 asks for the contents page, not the window's
    // keyword, and the menu makes way for the help.
    void f1WithAMenuOpenShowsTheContents()
    {
        QMainWindow main;
        main.setObjectName(QStringLiteral("fMain"));
        main.setProperty(helpKeywordProperty, QStringLiteral("Загальні відомості"));
        QMenu *menu = main.menuBar()->addMenu(QStringLiteral("Допомога"));
        menu->addAction(QStringLiteral("Про прграму"));
        menu->addAction(QStringLiteral("Допомога"));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        menu->popup(main.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(QApplication::activePopupWidget(), menu);

        QTest::keyClick(menu, Qt::Key_F1);
        QCOMPARE(requests().history().size(), 1);
        QCOMPARE(requests().last(), (HelpRequest{HelpRequest::Kind::Contents, QStringLiteral("ZEVRA.HLP"), {}}));
        QVERIFY(!menu->isVisible());
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QCOMPARE(viewer->currentUrl(), viewer->contentsUrl());
        QCOMPARE(viewer->currentTitle(), QStringLiteral("Зміст"));
        QVERIFY(!reader->engine.fileData(viewer->contentsUrl()).isEmpty());

        // With the menu closed, the same key asks for the window's topic.
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("Загальні відомості")));
    }

    // Holding F1 down asks once, not once per repeat.
    void f1HeldDownAsksOnce()
    {
        StandIn works(QStringLiteral("fWorks"), QStringLiteral("Довідник працівників"));
        works.show();
        QTest::keyPress(works.edit, Qt::Key_F1);
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(works.edit, &repeat);
        }
        QTest::keyRelease(works.edit, Qt::Key_F1);
        QCOMPARE(requests().history().size(), 1);
    }

    // Shift+F1 and Ctrl+F1 are not our help key.
    void onlyPlainF1AsksForHelp()
    {
        StandIn works(QStringLiteral("fWorks"), QStringLiteral("Довідник працівників"));
        works.show();
        QTest::keyClick(works.edit, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(works.edit, Qt::Key_F1, Qt::ControlModifier);
        QTest::keyClick(works.edit, Qt::Key_F2);
        QVERIFY(requests().isEmpty());
    }

    // The program's windows are modal; the viewer opened from one is not
    // blocked by it, and goes away with it without harm.
    void viewerOpenedFromAModalWindowStaysUsable()
    {
        HelpViewer::dispose();
        StandIn main(QStringLiteral("fMain"), QStringLiteral("Загальні відомості"));
        main.show();
        StandIn reason(QStringLiteral("fReason"), QStringLiteral("довідник невиходів"), &main.window);
        QPointer<HelpViewer> opened;
        bool notBlocked = false;
        QTimer::singleShot(0, &reason.window, [&] {
            QTest::keyClick(reason.edit, Qt::Key_F1);
            opened = HelpViewer::current();
            if (opened) {
                QWindow *modal = QGuiApplication::modalWindow();
                notBlocked = modal && opened->windowHandle()
                             && modal->isAncestorOf(opened->windowHandle(), QWindow::IncludeTransients);
            }
            reason.window.accept();
        });
        reason.window.exec();
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("довідник невиходів")));
        QVERIFY(notBlocked);

        // Back in the main window, F1 brings the viewer forward there.
        QTest::keyClick(main.edit, Qt::Key_F1);
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->currentUrl(), reader->topicForIdentifier(QStringLiteral("Загальні відомості")));
    }

    // A viewer that rode on a modal window is gone when that window is freed;
    // the next F1 opens a new one.
    void viewerGoesWithTheWindowItRodeOn()
    {
        HelpViewer::dispose();
        StandIn main(QStringLiteral("fMain"), QStringLiteral("Загальні відомості"));
        main.show();
        QPointer<HelpViewer> opened;
        {
            auto tabel = std::make_unique<StandIn>(QStringLiteral("fTabel"), QStringLiteral("Табель невиходів"), &main.window);
            QTimer::singleShot(0, &tabel->window, [&] {
                QTest::keyClick(tabel->edit, Qt::Key_F1);
                opened = HelpViewer::current();
                tabel->window.accept();
            });
            tabel->window.exec();
            QVERIFY(opened);
            QCOMPARE(opened->parentWidget(), &tabel->window);
        }
        QVERIFY(!opened);
        QVERIFY(!HelpViewer::current());
        QTest::keyClick(main.edit, Qt::Key_F1);
        QVERIFY(HelpViewer::current());
        QCOMPARE(HelpViewer::current()->currentUrl(), reader->topicForIdentifier(QStringLiteral("Загальні відомості")));
    }

    // The menu's Help command: the contents page, shown.
    void helpMenuCommandShowsTheContents()
    {
        HelpViewer::dispose();
        showHelpContents();
        QCOMPARE(requests().last(), (HelpRequest{HelpRequest::Kind::Contents, QStringLiteral("Zevra.hlp"), {}}));
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->isMinimized());
        QCOMPARE(viewer->currentUrl(), viewer->contentsUrl());
        QCOMPARE(viewer->helpFilePath(), builtHelpFile);

        // Hidden by the user and asked again: shown again.
        viewer->close();
        QVERIFY(!viewer->isVisible());
        showHelpContents();
        QCOMPARE(HelpViewer::current(), viewer);
        QVERIFY(viewer->isVisible());
    }

    // Both old names of the help file, in any letter case, are our one file.
    void helpFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("F1's name") << QStringLiteral("ZEVRA.HLP") << true;
        QTest::newRow("the menu's name") << QStringLiteral("Zevra.hlp") << true;
        QTest::newRow("lower case") << QStringLiteral("zevra.hlp") << true;
        QTest::newRow("mixed case") << QStringLiteral("zEvRa.HlP") << true;
        QTest::newRow("with an old folder") << QStringLiteral("C:\\ZEVRA\\ZEVRA.HLP").replace(u'\\', u'/') << true;
        QTest::newRow("another file") << QStringLiteral("ZEVRA2.HLP") << false;
        QTest::newRow("no name") << QString() << false;
    }
    void helpFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(locateHelpFile(name), ours ? builtHelpFile : QString());
        if (ours)
            QCOMPARE(compiledNameFor(name), QStringLiteral("zevra.qch"));
    }

    // The program looks beside itself, then in the data folder of its install.
    void helpFileIsLookedForBesideTheProgramThenInstalled()
    {
        const QStringList dirs = defaultHelpDirectories(QStringLiteral("/opt/zevra/bin"));
        QVERIFY(dirs.size() >= 2);
        QCOMPARE(dirs.at(0), QStringLiteral("/opt/zevra/bin"));
        QCOMPARE(dirs.at(1), QStringLiteral("/opt/zevra/share/zevra"));
    }

    // A missing help file is a clear message, no crash, no viewer.
    void missingHelpFileIsReported()
    {
        HelpViewer::dispose();
        QTemporaryDir empty;
        setHelpDirectories({empty.path()});
        StandIn data(QStringLiteral("fData"), QStringLiteral("Зміна періоду"));
        data.show();
        QTest::keyClick(data.calendar, Qt::Key_F1);
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("Зміна періоду")));
        QCOMPARE(messages->count(), 1);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("Файл довідки «ZEVRA.HLP» не знайдено.")));
        QVERIFY(messages->last().text.contains(QDir(empty.path()).filePath(QStringLiteral("zevra.qch"))));
        QVERIFY(!HelpViewer::current());

        // The menu's command says the same of its own name.
        showHelpContents();
        QCOMPARE(messages->count(), 2);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("Файл довідки «Zevra.hlp» не знайдено.")));
    }

    // A file by that name that is no help file: a clear message, no viewer.
    void damagedHelpFileIsReported()
    {
        HelpViewer::dispose();
        QTemporaryDir dir;
        QFile bad(dir.filePath(QStringLiteral("zevra.qch")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Microsoft Help File\0\0\0", 22);
        bad.close();
        setHelpDirectories({dir.path()});
        StandIn regDlg(QStringLiteral("fRegDlg"), QStringLiteral("Ввід паролю"));
        regDlg.show();
        QTest::keyClick(regDlg.edit, Qt::Key_F1);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("Не вдалося відкрити файл довідки")), qPrintable(messages->last().text));
        QVERIFY(!HelpViewer::current());
    }

    // A keyword the file does not hold: the viewer says so and offers its
    // index at that word.
    void keywordWithoutATopicIsReported()
    {
        StandIn odd(QStringLiteral("fOdd"), QStringLiteral("Розділ, якого немає"));
        odd.show();
        QTest::keyClick(odd.edit, Qt::Key_F1);
        QCOMPARE(requests().last(), keywordRequest(QStringLiteral("Розділ, якого немає")));
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("У файлі довідки немає розділу «Розділ, якого немає»."));
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        auto *tabs = viewer->findChild<QTabWidget *>(QStringLiteral("tabs"));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tabIndex"));
        QCOMPARE(viewer->findChild<QLineEdit *>(QStringLiteral("indexFilter"))->text(),
                 QStringLiteral("Розділ, якого немає"));
    }

    // The index: typing a word and Enter opens its topic.
    void indexOpensTheTopicOfAWord()
    {
        showHelpContents();
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        auto *filter = viewer->findChild<QLineEdit *>(QStringLiteral("indexFilter"));
        auto *list = viewer->findChild<QListView *>(QStringLiteral("indexView"));
        filter->clear();
        QTRY_VERIFY(list->model()->rowCount() > 40); // the index is built in the background
        zevra::test::typeText(filter, QStringLiteral("Пароль"));
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Пароль"));
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(viewer->currentUrl(), reader->topicForIdentifier(QStringLiteral("Ввід паролю")));
    }

    // The contents tree lists every topic, follows the topic shown, and opens
    // the one clicked.
    void contentsTreeFollowsAndOpensTopics()
    {
        showHelpContents();
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        auto *tree = viewer->findChild<QTreeView *>(QStringLiteral("contentsView"));
        QAbstractItemModel *model = tree->model();
        QTRY_COMPARE(model->rowCount(), 1);
        const QModelIndex root = model->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("Зміст"));
        QCOMPARE(model->rowCount(root), 21);
        QTRY_COMPARE(tree->currentIndex(), root);

        StandIn report(QStringLiteral("fReport"), QStringLiteral("Тип звіту"));
        report.show();
        QTest::keyClick(report.edit, Qt::Key_F1);
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Тип звіту"));

        const QModelIndex period = model->index(0, 0, tree->currentIndex());
        QCOMPARE(period.data().toString(), QStringLiteral("Період звіту"));
        tree->scrollTo(period);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(period).center());
        QCOMPARE(viewer->currentUrl().fileName(), QStringLiteral("period-zvitu.html"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Довідка: Період звіту"));
    }

    // Full-text search finds Ukrainian words in the topics.
    void searchFindsUkrainianWords_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("page");
        QTest::newRow("the timesheet's message") << QStringLiteral("доривнює") << QStringLiteral("tabel.html");
        QTest::newRow("the chart") << QStringLiteral("легенда") << QStringLiteral("diahrama.html");
        QTest::newRow("dismissal") << QStringLiteral("звільнення") << QStringLiteral("pratsivnyky.html");
        QTest::newRow("putting a backup back") << QStringLiteral("повернути") << QStringLiteral("rezervni-kopii.html");
    }
    void searchFindsUkrainianWords()
    {
        QFETCH(QString, words);
        QFETCH(QString, page);
        showHelpContents();
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QSignalSpy finished(viewer, &HelpViewer::searchFinished);
        auto *text = viewer->findChild<QLineEdit *>(QStringLiteral("searchText"));
        text->setText(words);
        QTest::keyClick(text, Qt::Key_Return);
        QVERIFY(finished.wait(30000) || !finished.isEmpty());
        QVERIFY(finished.constFirst().constFirst().toInt() > 0);
        auto *results = viewer->findChild<QListWidget *>(QStringLiteral("searchResults"));
        bool found = false;
        for (int i = 0; i < results->count(); ++i) {
            if (results->item(i)->data(Qt::UserRole).toUrl().fileName() == page) {
                results->setCurrentRow(i);
                QTest::keyClick(results, Qt::Key_Return);
                found = true;
                break;
            }
        }
        QVERIFY2(found, qPrintable(page));
        QCOMPARE(viewer->currentUrl().fileName(), page);
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
