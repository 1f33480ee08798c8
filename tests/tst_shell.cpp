// zevra-test: both-engines
// The start of the desktop program driven through its real windows: the
// database checks before the login, the login dialog, the main window and its
// period text, the working-period dialog and the end of the program.
#include "MessageLog.h"
#include "Modal.h"
#include "SignedIn.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/DailyBackup.h"
#include "dates/DateFormat.h"
#include "shell/RegDlg.h"
#include "shell/data.h"
#include "shell/main.h"
#include "gui/Fonts.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace zevra;
using zevra::test::MessageLog;
using zevra::test::onModal;
using zevra::test::Watch;
using zevra::test::TestDatabase;
using zevra::test::key;
using zevra::test::logIn;
using zevra::test::typeText;

namespace {

void clickMenu(QMainWindow *window, const char *actionName)
{
    QMenuBar *bar = window->menuBar();
    auto *action = window->findChild<QAction *>(QLatin1String(actionName));
    QVERIFY(action);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
}

QLabel *periodLabel(QWidget *window) { return window->findChild<QLabel *>(QStringLiteral("ldata")); }

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<MessageLog> messages;
    QTemporaryDir settingsHome;

    bool isPostgres() const { return TestDatabase::engineFromEnvironment() == TestDatabase::Engine::Postgres; }

    QDate storedPeriod() { return t->scalar(QStringLiteral("SELECT Data FROM data_per")).toDate(); }
    int periodRows() { return t->scalar(QStringLiteral("SELECT count(*) FROM data_per")).toInt(); }

    // A main window started and logged in as admin, shown on screen.
    std::unique_ptr<TfMain> startedWindow()
    {
        t->addUser(QStringLiteral("admin"), QStringLiteral("secret"));
        return zevra::test::signedInMainWindow(t->location(), QStringLiteral("admin"), QStringLiteral("secret"));
    }

    // Opens "Параметри" from the menu bar and lets `act` answer the dialog.
    void changePeriod(TfMain *window, std::function<void(TfData *)> act)
    {
        bool opened = false;
        const auto answer = onModal<TfData>([&](TfData *dialog) {
            opened = true;
            act(dialog);
        });
        clickMenu(window, "N6");
        QVERIFY(opened);
        QVERIFY(!fData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        gui::installFontSubstitutions();
        // The user's settings (the daily backup's) go to a folder of the test's, not the user's.
        QVERIFY(settingsHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path()));
    }

    void init()
    {
        if (isPostgres() && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server: run through scripts/test.sh");
        t = std::make_unique<TestDatabase>();
        messages = std::make_unique<MessageLog>();
    }

    void cleanup()
    {
        messages.reset();
        t.reset();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    }

    // --- The program from start to end -------------------------------------

    void login_data()
    {
        QTest::addColumn<QList<QStringList>>("users");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starts");

        const QList<QStringList> admin{{QStringLiteral("admin"), QStringLiteral("secret")}};
        QTest::newRow("right login") << admin << "admin" << "secret" << true;
        QTest::newRow("Cyrillic login") << QList<QStringList>{{QStringLiteral("Оксана"), QStringLiteral("весна2026")}}
                                        << "Оксана" << "весна2026" << true;
        QTest::newRow("wrong password") << admin << "admin" << "Secret" << false;
        QTest::newRow("unknown login") << admin << "root" << "secret" << false;
        QTest::newRow("empty login against a non-empty row") << admin << "" << "" << false;
        QTest::newRow("empty login, right password") << admin << "" << "secret" << false;
        QTest::newRow("empty login and password match an empty row")
            << QList<QStringList>{{QStringLiteral(""), QStringLiteral("")}} << "" << "" << true;
        QTest::newRow("quotes stored and typed") << QList<QStringList>{{QStringLiteral("O'Brien"), QStringLiteral("pa\"ss'wo;rd")}}
                                                << "O'Brien" << "pa\"ss'wo;rd" << true;
        QTest::newRow("comment after a quote") << admin << "admin' --" << "anything" << false;
        QTest::newRow("always-true condition") << admin << "' OR '1'='1" << "' OR '1'='1" << false;
        QTest::newRow("SQL words as stored values")
            << QList<QStringList>{{QStringLiteral("SELECT * FROM users"), QStringLiteral("'); DROP TABLE users; --")}}
            << "SELECT * FROM users" << "'); DROP TABLE users; --" << true;
        QTest::newRow("SQL words against another row") << admin << "admin\"; DELETE FROM users; --" << "secret" << false;
        QTest::newRow("two matching rows") << (admin + admin) << "admin" << "secret" << true;
    }

    void login()
    {
        QFETCH(QList<QStringList>, users);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, starts);
        // Rows of one login, as a program before logins were unique left them.
        if (users.size() > 1)
            t->exec(QStringLiteral("DROP INDEX users_user_name_unique"));
        for (const QStringList &user : users)
            t->addUser(user[0], user[1]);
        t->setPeriod(QDate(2026, 12, 15));

        bool asked = false;
        bool loginOk = false;
        const auto answerLogin = onModal<TfRegDlg>([&](TfRegDlg *dialog) {
            asked = true;
            logIn(login, password);
            loginOk = dialog->LoginOk();
        });
        QString shownPeriod;
        const auto endProgram = std::make_unique<Watch>([] { return fMain() && fMain()->isVisible(); }, [&] {
            shownPeriod = fMain()->periodText();
            clickMenu(fMain(), "N9");
        });

        const int exitCode = shell::runMainWindow(t->location());

        QVERIFY(asked);
        QCOMPARE(exitCode, 0);
        QCOMPARE(messages->texts(), QStringList());
        QCOMPARE(endProgram->done(), starts);
        QCOMPARE(loginOk, starts);
        if (starts)
            QCOMPARE(shownPeriod, QStringLiteral("грудень 2026"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), users.size());
        QVERIFY(!fMain());
    }

    void loginDialogKeys()
    {
        t->addUser(QStringLiteral("admin"), QStringLiteral("secret"));
        QStringList focusOrder;
        QString echo;
        bool stillOpenAfterEsc = false;
        bool loginOk = false;
        const auto answer = onModal<TfRegDlg>([&](TfRegDlg *dialog) {
            for (int i = 0; i < 3; ++i) {
                focusOrder << QApplication::focusWidget()->objectName();
                key(Qt::Key_Tab);
            }
            focusOrder << QApplication::focusWidget()->objectName();
            key(Qt::Key_Tab);
            typeText(QStringLiteral("secret"));
            echo = dialog->findChild<QLineEdit *>(QStringLiteral("ePsw"))->displayText();
            key(Qt::Key_Escape);
            QTest::keyClick(dialog, Qt::Key_Escape);
            stillOpenAfterEsc = dialog->isVisible();
            dialog->close(); // the close box
            loginOk = dialog->LoginOk();
        });
        const auto endProgram = std::make_unique<Watch>([] { return fMain() && fMain()->isVisible(); }, [] { fMain()->close(); });

        QCOMPARE(shell::runMainWindow(t->location()), 0);

        QCOMPARE(focusOrder, (QStringList{"eLogin", "ePsw", "bStart", "eLogin"}));
        QCOMPARE(echo, QStringLiteral("******"));
        QVERIFY(stillOpenAfterEsc);
        QVERIFY(!endProgram->done());
        QVERIFY(!loginOk);
        QCOMPARE(messages->count(), 0);
    }

    void closingMainWindowEndsProgram()
    {
        t->addUser(QStringLiteral("admin"), QStringLiteral("secret"));
        const auto answer = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("admin"), QStringLiteral("secret")); });
        const auto close = std::make_unique<Watch>([] { return fMain() && fMain()->isVisible(); }, [] { fMain()->close(); });
        QCOMPARE(shell::runMainWindow(t->location()), 0);
        QVERIFY(close->done());
        QCOMPARE(messages->count(), 0);
    }

    void databaseFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        if (!isPostgres()) {
            QTest::newRow("missing file") << "missing" << "zevra init";
            QTest::newRow("base.db missing from the working directory") << "missing here" << "zevra init";
            QTest::newRow("not a database") << "garbage" << "не є базою даних";
            QTest::newRow("locked by another program") << "locked" << "зайнята";
        }
        QTest::newRow("no data_per table") << "no data_per" << "data_per";
    }

    void databaseFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        t->addUser(QStringLiteral("admin"), QStringLiteral("secret"));
        QString location = t->location();
        const QString previousDir = QDir::currentPath();
        QTemporaryDir elsewhere;
        if (kind == u"missing") {
            location = QDir(t->dir()).filePath(QStringLiteral("absent.db"));
        } else if (kind == u"missing here") {
            QDir::setCurrent(elsewhere.path());
            location = data::Database::defaultLocation();
            expected = QDir(elsewhere.path()).absolutePath();
        } else if (kind == u"garbage") {
            location = QDir(t->dir()).filePath(QStringLiteral("notes.db"));
            QFile file(location);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("These are not the tables you are looking for.\n").repeated(200));
        } else if (kind == u"locked") {
            // In the write-ahead log a write transaction leaves readers be: the file held whole.
            t->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            t->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (kind == u"no data_per") {
            t->exec(QStringLiteral("DROP TABLE data_per"));
        }

        bool asked = false;
        const auto login = onModal<TfRegDlg>([&](TfRegDlg *dialog) {
            asked = true;
            dialog->close();
        });
        const int exitCode = shell::runMainWindow(location);
        QDir::setCurrent(previousDir);
        if (kind == u"locked") {
            t->exec(QStringLiteral("ROLLBACK"));
            t->exec(QStringLiteral("PRAGMA locking_mode = NORMAL"));
            t->exec(QStringLiteral("SELECT count(*) FROM data_per"));
        }

        QVERIFY(exitCode != 0);
        QVERIFY(!asked);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.contains(expected), qPrintable(messages->last().text));
    }

    // --- The period text ---------------------------------------------------

    void periodTextFollowsLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ukrainian") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << "грудень 2026";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "December 2026";
    }

    void periodTextFollowsLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        dates::setAppLocale(locale);
        t->setPeriod(QDate(2026, 12, 15));
        const auto window = startedWindow();
        QVERIFY(window);
        QCOMPARE(window->periodText(), text);
        QCOMPARE(periodLabel(window.get())->text(), text);
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 12, 15));
    }

    void periodWithoutDataColumn()
    {
        t->exec(QStringLiteral("DROP TABLE data_per"));
        t->exec(QStringLiteral("CREATE TABLE data_per (Period TEXT)"));
        const auto window = startedWindow();
        QVERIFY(window);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.contains(u"Data"), qPrintable(messages->last().text));
        QCOMPARE(window->periodText(), QStringLiteral("Дата"));
        QCOMPARE(window->PeriodDate(), dates::zeroDate());
    }

    // --- The working-period dialog -----------------------------------------

    void emptyPeriodTableGetsItsFirstRow()
    {
        const auto window = startedWindow();
        QVERIFY(window);
        QCOMPARE(window->periodText(), QStringLiteral("грудень 1899"));
        QCOMPARE(window->PeriodDate(), dates::zeroDate());

        QDate opensOn;
        int pageMonth = 0, pageYear = 0;
        changePeriod(window.get(), [&](TfData *dialog) {
            opensOn = dialog->date();
            pageMonth = dialog->MonthCalendar1()->monthShown();
            pageYear = dialog->MonthCalendar1()->yearShown();
            dialog->MonthCalendar1()->setSelectedDate(QDate(2026, 3, 10));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QCOMPARE(opensOn, QDate(1899, 12, 30));
        QCOMPARE(pageMonth, 12);
        QCOMPARE(pageYear, 1899);
        QCOMPARE(messages->count(), 0);
        QCOMPARE(periodRows(), 1);
        QCOMPARE(storedPeriod(), QDate(2026, 3, 10));
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 3, 10));
        QCOMPARE(window->periodText(), QStringLiteral("березень 2026"));

        // The next change edits that row, and the next start reads it.
        changePeriod(window.get(), [](TfData *dialog) {
            dialog->MonthCalendar1()->setSelectedDate(QDate(2026, 4, 1));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        QCOMPARE(periodRows(), 1);
        QCOMPARE(storedPeriod(), QDate(2026, 4, 1));
        TfMain again(t->location());
        const auto login = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("admin"), QStringLiteral("secret")); });
        QCOMPARE(again.FormCreate(), TfMain::StartUp::Ready);
        QCOMPARE(again.periodText(), QStringLiteral("квітень 2026"));
    }

    void refusingChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ні") << "no";
        QTest::newRow("close box") << "close";
        QTest::newRow("Enter and Esc in the calendar, then Ні by keyboard") << "keys";
    }

    void refusingChangesNothing()
    {
        QFETCH(QString, how);
        t->setPeriod(QDate(2026, 12, 15));
        const auto window = startedWindow();
        QVERIFY(window);
        bool openAfterKeys = false;
        QString focusedAfterTabs;
        changePeriod(window.get(), [&](TfData *dialog) {
            dialog->MonthCalendar1()->setSelectedDate(QDate(2027, 2, 3));
            if (how == u"no") {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
            } else if (how == u"close") {
                dialog->close();
            } else {
                dialog->MonthCalendar1()->setFocus();
                key(Qt::Key_Return);
                key(Qt::Key_Escape);
                openAfterKeys = dialog->isVisible();
                if (!openAfterKeys)
                    return;
                key(Qt::Key_Tab);
                key(Qt::Key_Tab);
                focusedAfterTabs = QApplication::focusWidget()->objectName();
                key(Qt::Key_Return);
            }
        });
        if (how == u"keys") {
            QVERIFY(openAfterKeys);
            QCOMPARE(focusedAfterTabs, QStringLiteral("Button2"));
        }
        QCOMPARE(messages->count(), 0);
        QCOMPARE(storedPeriod(), QDate(2026, 12, 15));
        QCOMPARE(periodRows(), 1);
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 12, 15));
        QCOMPARE(window->periodText(), QStringLiteral("грудень 2026"));
    }

    void anotherDayOfTheSameMonth()
    {
        t->setPeriod(QDate(2026, 12, 15));
        const auto window = startedWindow();
        QVERIFY(window);
        QDate chosen;
        changePeriod(window.get(), [&](TfData *dialog) {
            // Twelve days back with the arrow key, then Tab to "Так" and Enter.
            dialog->MonthCalendar1()->setFocus();
            for (int i = 0; i < 12; ++i)
                key(Qt::Key_Left);
            chosen = dialog->date();
            key(Qt::Key_Tab);
            key(Qt::Key_Return);
        });
        QCOMPARE(chosen, QDate(2026, 12, 3));
        QCOMPARE(storedPeriod(), QDate(2026, 12, 3));
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 12, 3));
        QCOMPARE(window->periodText(), QStringLiteral("грудень 2026"));
    }

    void failedPostKeepsThePeriod()
    {
        t->setPeriod(QDate(2026, 12, 15));
        const auto window = startedWindow();
        QVERIFY(window);
        // Another clerk moves the period while this window is open.
        t->exec(QStringLiteral("UPDATE data_per SET Data = ?"), {QStringLiteral("2027-01-20")});

        auto chooseNovember = [](TfData *dialog) {
            dialog->MonthCalendar1()->setSelectedDate(QDate(2026, 11, 10));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bOk")), Qt::LeftButton);
        };
        changePeriod(window.get(), chooseNovember);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.contains(u"інший користувач"), qPrintable(messages->last().text));
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 12, 15));
        QCOMPARE(window->periodText(), QStringLiteral("грудень 2026"));
        QCOMPARE(storedPeriod(), QDate(2027, 1, 20));

        // Trying again works on the row as it now is.
        changePeriod(window.get(), chooseNovember);
        QCOMPARE(messages->count(), 1);
        QCOMPARE(storedPeriod(), QDate(2026, 11, 10));
        QCOMPARE(window->PeriodDate().date(), QDate(2026, 11, 10));
        QCOMPARE(window->periodText(), QStringLiteral("листопад 2026"));
        QCOMPARE(periodRows(), 1);
    }

    // --- How the windows look ----------------------------------------------

    void mainWindowMenu_data()
    {
        QTest::addColumn<QString>("menu");     // empty: the menu bar itself
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("menu bar") << QString()
                                  << QStringList{"N7", "N8", "", "N6", "", "N9"}
                                  << QStringList{"Табель невиходів", "Звіти", "Довідники", "Параметри", "Допомога", "Кінець роботи"};
        QTest::newRow("Довідники") << "N1" << QStringList{"works", "units", "workingUnit", "leaveRights", "leavePlan", "employeeImport", "N3", "timesheetCodes", "workCalendar", "enterpriseDetails", "users", "N10", "nJournal", "nCloseMonth", "", "nBackup", "nDailyBackup"}
                                   << QStringList{"Працівники", "Підрозділи", "Робочий підрозділ…", "Відпустки: права", "Графік відпусток", "Імпорт працівників…", "Причини невиходів", "Коди табеля", "Виробничий календар",
                                                  "Реквізити підприємства", "Користувачі та ролі", "", "Журнал змін", "Закрити місяць…", "", "Резервна копія…", "Щоденна резервна копія"};
        QTest::newRow("Допомога") << "N2" << QStringList{"nAbout", "N4", "N5"} << QStringList{"Про прграму", "", "Допомога"};
    }

    void mainWindowMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        TfMain window(t->location());
        QList<QAction *> actions;
        if (menu.isEmpty()) {
            QCOMPARE(window.menuBar()->objectName(), QStringLiteral("MainMenu1"));
            actions = window.menuBar()->actions();
        } else {
            auto *submenu = window.findChild<QMenu *>(menu);
            QVERIFY(submenu);
            actions = submenu->actions();
        }
        QStringList gotNames, gotCaptions;
        for (QAction *a : actions) {
            gotNames << (a->menu() ? QString() : a->objectName());
            gotCaptions << a->text();
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCaptions, captions);
        if (menu == u"N2")
            QVERIFY(actions[1]->isSeparator());
        if (menu == u"N1")
            QVERIFY(actions[11]->isSeparator());
    }

    // Each window opened from the menu stands where its part says: on the
    // main window's middle, or on the desktop's, wherever the main window is.
    void windowsCentredWhereTheyOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("onMainWindow"); // else on the desktop
        QTest::newRow("timesheet") << "N7" << true;
        QTest::newRow("employee book") << "works" << true;
        QTest::newRow("timesheet codes") << "timesheetCodes" << true;
        QTest::newRow("working-time calendar") << "workCalendar" << true;
        QTest::newRow("reason book") << "N3" << false;
        QTest::newRow("report window") << "N8" << false;
        QTest::newRow("working period") << "N6" << false;
    }
    void windowsCentredWhereTheyOpen()
    {
        QFETCH(QString, action);
        QFETCH(bool, onMainWindow);
        const std::unique_ptr<TfMain> window = startedWindow();
        QVERIFY(window);
        window->move(40, 30);
        QRect placed;
        const auto answer = onModal<QDialog>([&](QDialog *dialog) {
            placed = dialog->frameGeometry();
            dialog->reject();
        });
        window->findChild<QAction *>(action)->trigger();
        QVERIFY(!placed.isNull());
        const QPoint centre = onMainWindow ? window->frameGeometry().center() : window->screen()->availableGeometry().center();
        const QPoint offset = placed.center() - centre;
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        QCOMPARE(messages->count(), 0);
    }

    // Alt and the arrow keys move along the menu bar, and the item they stand
    // on shows in the highlight colour before any drop-down opens.
    void menuBarShowsTheKeyboardsItem_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("item");
        QTest::newRow("Alt alone") << 0 << "Табель невиходів";
        QTest::newRow("one right") << 1 << "Звіти";
        QTest::newRow("a menu with a drop-down") << 2 << "Довідники";
        QTest::newRow("the last") << 5 << "Кінець роботи";
        QTest::newRow("round to the first") << 6 << "Табель невиходів";
    }
    void menuBarShowsTheKeyboardsItem()
    {
        QFETCH(int, rights);
        QFETCH(QString, item);
        TfMain window(t->location());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenuBar *bar = window.menuBar();
        QTest::keyClick(&window, Qt::Key_Alt, Qt::AltModifier);
        for (int i = 0; i < rights; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QAction *active = bar->activeAction();
        QVERIFY(active);
        QCOMPARE(active->text(), item);
        QVERIFY(!QApplication::activePopupWidget());
        const QImage look = bar->grab().toImage();
        const QRect cell = bar->actionGeometry(active);
        const QColor highlight = bar->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(look.pixelColor(cell.left() + 2, cell.center().y()), highlight);
        for (QAction *other : bar->actions())
            if (other != active)
                QVERIFY2(look.pixelColor(bar->actionGeometry(other).left() + 2, cell.center().y()) != highlight, qPrintable(other->text()));
    }

    void mainWindowLook()
    {
        TfMain window(t->location());
        window.ensurePolished();
        QCOMPARE(window.windowTitle(), QStringLiteral("Зевра та аналіз невиходів працівників на роботу"));
        QCOMPARE(window.property("helpKeyword").toString(), QStringLiteral("Загальні відомості"));
        QCOMPARE(window.size(), QSize(427, 276));
        QVERIFY(window.minimumSize() != window.maximumSize());
        QLabel *ldata = periodLabel(&window);
        QVERIFY(ldata);
        QCOMPARE(ldata->text(), QStringLiteral("Дата"));
        QCOMPARE(ldata->pos(), QPoint(121, 102));
        QCOMPARE(ldata->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(ldata->font().pixelSize(), 33);
        QVERIFY(ldata->font().bold());
        QCOMPARE(ldata->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(ldata->size(), ldata->sizeHint());
        QCOMPARE(window.periodText(), QStringLiteral("Дата"));

        // Every command stays on the bar itself, none in an overflow menu.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QAction *action : window.menuBar()->actions())
            QVERIFY2(window.menuBar()->rect().contains(window.menuBar()->actionGeometry(action)), qPrintable(action->text()));
    }

    void loginDialogLook()
    {
        TfRegDlg dialog(t->db());
        dialog.ensurePolished();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Перевірка паролю"));
        QCOMPARE(dialog.property("helpKeyword").toString(), QStringLiteral("Ввід паролю"));
        QCOMPARE(dialog.size(), QSize(382, 225));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        struct Expected { const char *name; QPoint pos; QSize size; const char *text; };
        const Expected controls[] = {
            {"Label3", {24, 64}, {}, "Логин"},
            {"Label4", {24, 104}, {}, "Пароль"},
            {"eLogin", {112, 56}, {241, 32}, ""},
            {"ePsw", {112, 96}, {241, 32}, ""},
            {"bStart", {128, 144}, {153, 41}, "Почати работу"},
        };
        for (const Expected &e : controls) {
            auto *w = dialog.findChild<QWidget *>(QLatin1String(e.name));
            QVERIFY2(w, e.name);
            QCOMPARE(w->pos(), e.pos);
            if (e.size.isValid())
                QCOMPARE(w->size(), e.size);
            QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(w->font().pixelSize(), 20);
            if (auto *label = qobject_cast<QLabel *>(w))
                QCOMPARE(label->text(), QString::fromUtf8(e.text));
            if (auto *button = qobject_cast<QPushButton *>(w))
                QCOMPARE(button->text(), QString::fromUtf8(e.text));
        }
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("bStart"))->isDefault());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ePsw"))->echoMode(), QLineEdit::Password);
        QVERIFY(dialog.findChild<QObject *>(QStringLiteral("ADOQuery1")));
    }

    void periodDialogLook()
    {
        TfData dialog;
        dialog.ensurePolished();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Встановити дату періоду"));
        QCOMPARE(dialog.property("helpKeyword").toString(), QStringLiteral("Зміна періоду"));
        QCOMPARE(dialog.size(), QSize(212, 228));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.MonthCalendar1()->objectName(), QStringLiteral("MonthCalendar1"));
        QCOMPARE(dialog.MonthCalendar1()->geometry(), QRect(8, 24, 191, 154));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bOk"));
        auto *no = dialog.findChild<QPushButton *>(QStringLiteral("Button2"));
        QVERIFY(ok && no);
        QCOMPARE(ok->geometry(), QRect(16, 192, 75, 25));
        QCOMPARE(no->geometry(), QRect(120, 192, 75, 25));
        QCOMPARE(ok->text(), QStringLiteral("Так"));
        QCOMPARE(no->text(), QStringLiteral("Ні"));
        QCOMPARE(ok->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(ok->font().pixelSize(), 11);
        QVERIFY(!ok->isDefault() && !ok->autoDefault());
        QVERIFY(!no->isDefault() && !no->autoDefault());
        QCOMPARE(dialog.MonthCalendar1()->locale(), dates::appLocale());
    }

    void fontSubstitutions_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("rendered");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Book Antiqua") << "Book Antiqua" << "P052";
    }

    void fontSubstitutions()
    {
        QFETCH(QString, family);
        QFETCH(QString, rendered);
        if (QFontDatabase::families().contains(family))
            QSKIP("the original font is installed here");
        QFont font(family);
        font.setPixelSize(13);
        // Qt names the foundry where two of them ship the family: "P052 [UKWN]".
        const QString got = QFontInfo(font).family();
        QVERIFY2(got == rendered || got.startsWith(rendered + QStringLiteral(" [")), qPrintable(got));
    }

    // --- Backups -------------------------------------------------------------

    // "Резервна копія…" writes a checked copy that only its owner may read, and
    // says where; a copy onto the database itself is refused.
    void backupFromTheMenu()
    {
        auto window = startedWindow();
        QVERIFY(window);
        t->addEmployee(5, QStringLiteral("Коваль"));
        const QString copy = QDir(t->dir()).filePath(QStringLiteral("копія.backup"));
        window->backUpTo(copy);
        QCOMPARE(messages->texts().size(), 1);
        QVERIFY2(messages->last().text.contains(copy), qPrintable(messages->last().text));
        QVERIFY(QFileInfo(copy).size() > 0);
        QCOMPARE(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        if (isPostgres())
            return;
        const QByteArray before = [&] { QFile f(t->location()); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
        window->backUpTo(t->location());
        QCOMPARE(messages->texts().size(), 2);
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        QFile database(t->location());
        QVERIFY(database.open(QIODevice::ReadOnly));
        QCOMPARE(database.readAll(), before);
    }

    // The menu command asks for the file in a file dialog that suggests a
    // dated name beside the database; cancelling it writes nothing.
    void backupThroughTheFileDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("a file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void backupThroughTheFileDialog()
    {
        QFETCH(bool, accept);
        auto window = startedWindow();
        QVERIFY(window);
        const QString copy = QDir(t->dir()).filePath(QStringLiteral("вибрана копія.db"));
        QString suggested;
        const auto answer = onModal<QFileDialog>([&](QFileDialog *dialog) {
            suggested = dialog->selectedFiles().value(0);
            if (!accept) {
                dialog->reject();
                return;
            }
            // The clerk types another name over the suggested one and saves.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(copy);
            QTest::keyClick(name, Qt::Key_Return);
        });
        window->findChild<QAction *>(QStringLiteral("nBackup"))->trigger();
        QVERIFY(answer->done());
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (isPostgres())
            QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("zevra-%1.backup").arg(today));
        else
            QCOMPARE(suggested, QDir(QFileInfo(t->location()).absolutePath()).filePath(QStringLiteral("base-%1.db").arg(today)));
        QCOMPARE(QFileInfo::exists(copy), accept);
        QCOMPARE(messages->texts().size(), accept ? 1 : 0);
        if (accept)
            QVERIFY2(messages->last().text.contains(QStringLiteral("перевірено")), qPrintable(messages->last().text));
    }

    // The day's first start copies the database in a thread of its own; the
    // next start that day finds the copy there. A server's database gets none.
    void dailyBackupOncePerDay()
    {
        auto window = startedWindow();
        QVERIFY(window);
        window->setDailyBackupEnabled(true);
        const QDate day(2026, 12, 22);
        if (isPostgres()) {
            QVERIFY(!window->startDailyBackup(day));
            QVERIFY(!window->findChild<QAction *>(QStringLiteral("nDailyBackup"))->isEnabled());
            return;
        }
        QSignalSpy finished(window.get(), &TfMain::dailyBackupFinished);
        QVERIFY(window->startDailyBackup(day));
        QVERIFY(finished.wait(30000));
        const QString file = finished.first().at(0).toString();
        QCOMPARE(finished.first().at(1).toString(), QString());
        QCOMPARE(file, data::DailyBackup(t->location()).fileFor(day));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(messages->texts().isEmpty());
        QVERIFY(!window->startDailyBackup(day));
        QVERIFY(window->startDailyBackup(day.addDays(1)));
        window->waitForDailyBackup();
    }

    // The setting is the user's, kept between starts; turned off, no copy is made.
    void dailyBackupCanBeTurnedOff()
    {
        if (isPostgres())
            QSKIP("daily copies are of a SQLite file");
        {
            auto window = startedWindow();
            QVERIFY(window);
            auto *setting = window->findChild<QAction *>(QStringLiteral("nDailyBackup"));
            setting->setChecked(true);
            setting->trigger();
            QVERIFY(!window->dailyBackupEnabled());
        }
        TfMain again(t->location());
        const auto login = onModal<TfRegDlg>([](TfRegDlg *) { logIn(QStringLiteral("admin"), QStringLiteral("secret")); });
        QCOMPARE(again.FormCreate(), TfMain::StartUp::Ready);
        QVERIFY(!again.findChild<QAction *>(QStringLiteral("nDailyBackup"))->isChecked());
        QVERIFY(!again.startDailyBackup(QDate(2026, 12, 23)));
        QVERIFY(!QFileInfo::exists(data::DailyBackup(t->location()).folder()));
        again.setDailyBackupEnabled(true);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
