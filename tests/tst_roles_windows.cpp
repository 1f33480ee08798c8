// Who may do what, through the windows: each role signs in through the login
// dialog and finds in the main window's menu only what it may use, the
// timesheet's employees of its own units, the books read-only where it may
// not write them, and "Користувачі та ролі" refused to all but the
// administrator, with the same message the data layer gives everywhere.
#include "MessageLog.h"
#include "Modal.h"
#include "SignedIn.h"
#include "TestDatabase.h"

#include "TimesheetTyping.h"

#include "recording/newlogin.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "recording/users.h"
#include "reportwindows/vibRep.h"
#include "shell/data.h"
#include "shell/main.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zevra;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

class TestRolesWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageLog> messages;
    std::unique_ptr<TestDatabase> t;

    static QList<int> listed(DataGrid *grid)
    {
        QList<int> numbers;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            numbers << grid->model()->index(row, 0).data().toInt();
        return numbers;
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех №1'), ('ОФ', 'Офіс')"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (1, '2025-01-01', 'Ц1'), (2, '2025-01-01', 'ОФ')"));
        t->addReason(1, QStringLiteral("Хвороба"));
        t->setPeriod(QDate(2026, 3, 1));
    }
    void cleanup()
    {
        t.reset();
        messages.reset();
    }

    void eachRoleSeesWhatItMayUse_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("managesUsers");
        QTest::addColumn<bool>("closesMonths");
        QTest::addColumn<bool>("importsEmployees");
        QTest::addColumn<bool>("writesBooks");
        QTest::addColumn<bool>("writesAbsences");
        QTest::addColumn<QList<int>>("employees");
        QTest::newRow("адміністратор") << "admin" << "адміністратор" << true << true << true << true << true << QList<int>{1, 2};
        QTest::newRow("кадровик") << "hr" << "кадровик" << false << true << true << true << true << QList<int>{1, 2};
        QTest::newRow("табельник") << "timekeeper" << "табельник" << false << false << false << false << true << QList<int>{1};
        QTest::newRow("перегляд") << "viewer" << "перегляд" << false << false << false << false << false << QList<int>{1};
    }
    void eachRoleSeesWhatItMayUse()
    {
        QFETCH(QString, role);
        QFETCH(QString, title);
        QFETCH(bool, managesUsers);
        QFETCH(bool, closesMonths);
        QFETCH(bool, importsEmployees);
        QFETCH(bool, writesBooks);
        QFETCH(bool, writesAbsences);
        QFETCH(QList<int>, employees);
        t->addUser(QStringLiteral("олена"), QStringLiteral("секрет"));
        t->exec(QStringLiteral("UPDATE user_role SET ur_role = ? WHERE ur_login = 'олена'"), {role});
        if (role == u"timekeeper" || role == u"viewer")
            t->exec(QStringLiteral("INSERT INTO role_unit (ru_login, ru_unit) VALUES ('олена', 'Ц1')"));

        auto main = test::signedInMainWindow(t->location(), QStringLiteral("олена"), QStringLiteral("секрет"));
        QVERIFY(main);
        const auto enabled = [&](const char *action) { return main->findChild<QAction *>(QString::fromLatin1(action))->isEnabled(); };
        QCOMPARE(enabled("users"), managesUsers);
        QCOMPARE(enabled("nCloseMonth"), closesMonths);
        QCOMPARE(enabled("employeeImport"), importsEmployees);
        QCOMPARE(enabled("units"), true);

        // The timesheet: the employees of the role's units, their absences typed only where the role records them.
        QList<int> shown;
        bool absencesReadOnly = false;
        auto timesheet = test::onModal<TfTabel>([&](TfTabel *w) {
            shown = listed(w->findChild<DataGrid *>(QStringLiteral("DBGrid1")));
            absencesReadOnly = w->findChild<DataGrid *>(QStringLiteral("DBGrid2"))->isReadOnly();
            w->accept();
        });
        main->N7Click();
        QVERIFY(timesheet->done());
        QCOMPARE(shown, employees);
        QCOMPARE(absencesReadOnly, !writesAbsences);

        // A role that records absences types one for its first employee, and it is there.
        if (writesAbsences) {
            const auto lowerGrid = [] {
                auto *tabel = qobject_cast<TfTabel *>(QApplication::activeModalWidget());
                return tabel ? tabel->findChild<DataGrid *>(QStringLiteral("DBGrid2")) : nullptr;
            };
            const test::Watch typing([&] { return lowerGrid() && QApplication::focusWidget() == lowerGrid(); }, [&] {
                auto *tabel = qobject_cast<TfTabel *>(QApplication::activeModalWidget());
                test::typeAbsenceRow(lowerGrid(), QStringLiteral("02032026"), 0, QStringLiteral("8"));
                test::key(Qt::Key_Down); // posts the row
                test::key(Qt::Key_Escape); // the empty row Down began after it
                tabel->close();
            });
            main->N7Click();
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")).toInt(), 1);
        }

        // The report window lists the role's units alone.
        QStringList units;
        auto report = test::onModal<TfReport>([&](TfReport *w) {
            auto *box = w->findChild<QComboBox *>(QStringLiteral("unitBox"));
            for (int i = 0; i < box->count(); ++i)
                units << box->itemData(i).toString();
            w->reject();
        });
        main->N8Click();
        QVERIFY(report->done());
        const QStringList expectedUnits = employees.size() == 2 ? QStringList{QStringLiteral("ОФ"), QStringLiteral("Ц1")}
                                                                : QStringList{QStringLiteral("Ц1")};
        QCOMPARE(units, expectedUnits);

        // Closing a month, asked for around the disabled menu item: the data layer's refusal, before any question.
        auto month = test::onModal<TfData>([](TfData *w) { w->accept(); });
        messages->clear();
        main->nCloseMonthClick();
        QVERIFY(month->done());
        if (!closesMonths)
            QCOMPARE(messages->last().text,
                     QStringLiteral("Роль «%1» не дозволяє закривати й відкривати місяці. Нічого не змінено.").arg(title));
        else
            QVERIFY2(messages->last().text.startsWith(QStringLiteral("Закрити ")), qPrintable(messages->last().text));

        // A book opens for everyone; only a role that edits it may type into it.
        bool reasonsReadOnly = false;
        auto reasons = test::onModal<TfReason>([&](TfReason *w) {
            reasonsReadOnly = w->findChild<DataGrid *>(QStringLiteral("DBGrid1"))->isReadOnly();
            w->accept();
        });
        main->N3Click();
        QVERIFY(reasons->done());
        QCOMPARE(reasonsReadOnly, !writesBooks);

        // "Користувачі та ролі", asked for around the disabled menu item, as by a shortcut.
        bool opened = false;
        auto users = test::onModal<TfUsers>([&](TfUsers *w) {
            opened = true;
            w->accept();
        });
        messages->clear();
        main->usersClick();
        QCOMPARE(opened, managesUsers);
        if (!managesUsers) {
            QCOMPARE(messages->last().text,
                     QStringLiteral("Роль «%1» не дозволяє керувати користувачами та їхніми ролями. Нічого не змінено.").arg(title));
        }
    }

    // "Користувачі та ролі": a login added with its role and unit, another unit
    // typed into its grid, and units refused to a role that reaches them all.
    void usersWindowAddsALoginAndGivesItUnits()
    {
        t->addUser(QStringLiteral("адмін"), QStringLiteral("секрет"));
        t->db().setLogin(QStringLiteral("адмін"));
        TfUsers w(t->db());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto add = test::onModal<TfNewLogin>([](TfNewLogin *d) {
            d->findChild<QLineEdit *>(QStringLiteral("eLogin"))->setText(QStringLiteral("тарас"));
            d->findChild<QLineEdit *>(QStringLiteral("ePassword"))->setText(QStringLiteral("пароль"));
            d->findChild<QLineEdit *>(QStringLiteral("eRepeat"))->setText(QStringLiteral("пароль"));
            auto *role = d->findChild<QComboBox *>(QStringLiteral("roleBox"));
            role->setCurrentIndex(role->findText(QStringLiteral("табельник")));
            d->findChild<QLineEdit *>(QStringLiteral("eUnits"))->setText(QStringLiteral("Ц1"));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        w.addClick();
        QVERIFY(add->done());
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'|')));
        QCOMPARE(t->scalar(QStringLiteral("SELECT ur_role FROM user_role WHERE ur_login = 'тарас'")).toString(), QStringLiteral("timekeeper"));
        auto *logins = w.findChild<DataGrid *>(QStringLiteral("usersGrid"));
        QCOMPARE(w.tUserRoles.fieldByName(QStringLiteral("ur_login"))->asString(), QStringLiteral("тарас"));
        QCOMPARE(logins->model()->index(w.tUserRoles.currentRow(), 1).data().toString(), QStringLiteral("табельник"));

        // Another unit for him, typed into the right grid.
        auto *units = w.findChild<DataGrid *>(QStringLiteral("unitsGrid"));
        QCOMPARE(units->model()->rowCount(), 1);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        units->setFocus();
        QTRY_COMPARE(test::focus(), static_cast<QWidget *>(units));
        test::newRowAtEnd();
        test::typeRow({QStringLiteral("ОФ")});
        test::key(Qt::Key_Up); // posts the row
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->texts().join(u'|')));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM role_unit WHERE ru_login = 'тарас'")).toInt(), 2);

        // The administrator's own row takes none.
        w.tUserRoles.moveTo(w.tUserRoles.locate(QStringLiteral("ur_login"), QStringLiteral("адмін")));
        units->setFocus();
        QTRY_COMPARE(test::focus(), static_cast<QWidget *>(units));
        test::newRowAtEnd();
        test::typeRow({QStringLiteral("Ц1")});
        test::key(Qt::Key_Down); // posts the row
        QCOMPARE(messages->last().text, QStringLiteral("Роль «адміністратор» діє в усіх підрозділах: підрозділи їй не надають."));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM role_unit WHERE ru_login = 'адмін'")).toInt(), 0);
        test::key(Qt::Key_Escape);
    }
};

QTEST_MAIN(TestRolesWindows)
#include "tst_roles_windows.moc"
