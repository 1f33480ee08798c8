// zevra-test: both-engines
// Hostile and unusual input where the windows take it: the login dialog of
// the program's start, and the timesheet's absence grid. A login matches
// only the very text stored, whatever it holds, and a hostile one fails like
// any wrong login, silently; an impossible date or hours are refused with a
// message, the row stays in edit and nothing is written.
#include "MessageLog.h"
#include "Modal.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "shell/RegDlg.h"
#include "shell/main.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::test::typeText;
using zevra::widgets::DataGrid;
using zevra::widgets::LookupEditor;

class TestWindowInput : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;


private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        t = std::make_unique<TestDatabase>();
        t->setPeriod(QDate(2026, 12, 1));
    }
    void cleanup() { t.reset(); }

    void login_data()
    {
        QTest::addColumn<QString>("storedLogin");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("login");    // typed key by key, or pasted when long
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starts");
        const QString combined = QStringLiteral("Йосип").replace(0, 1, QStringLiteral("И\u0306"));
        QTest::newRow("emoji") << QStringLiteral("Оксана 🌸") << QStringLiteral("пароль😀") << QStringLiteral("Оксана 🌸")
                               << QStringLiteral("пароль😀") << true;
        QTest::newRow("emoji, another one typed") << QStringLiteral("Оксана 🌸") << QStringLiteral("пароль😀")
                                                  << QStringLiteral("Оксана 🌼") << QStringLiteral("пароль😀") << false;
        QTest::newRow("Hebrew") << QStringLiteral("שָׁלוֹם") << QStringLiteral("סיסמה") << QStringLiteral("שָׁלוֹם")
                                << QStringLiteral("סיסמה") << true;
        QTest::newRow("Arabic") << QStringLiteral("مرحبا") << QStringLiteral("كلمة") << QStringLiteral("مرحبا")
                                << QStringLiteral("كلمة") << true;
        QTest::newRow("combining letter, precomposed typed") << combined << QStringLiteral("пароль") << QStringLiteral("Йосип")
                                                             << QStringLiteral("пароль") << false;
        QTest::newRow("combining letter, as stored") << combined << QStringLiteral("пароль") << combined
                                                     << QStringLiteral("пароль") << true;
        QTest::newRow("80,000-character login") << QStringLiteral("admin") << QStringLiteral("secret") << QString(80000, u'a')
                                                << QStringLiteral("secret") << false;
        QTest::newRow("80,000-character password") << QStringLiteral("admin") << QStringLiteral("secret") << QStringLiteral("admin")
                                                   << QString(80000, u's') << false;
        QTest::newRow("NUL after the login") << QStringLiteral("admin") << QStringLiteral("secret") << QStringLiteral("admin") + QChar(0)
                                             << QStringLiteral("secret") << false;
        QTest::newRow("NUL in the password") << QStringLiteral("admin") << QStringLiteral("secret") << QStringLiteral("admin")
                                             << QStringLiteral("sec") + QChar(0) + QStringLiteral("ret") << false;
    }
    void login()
    {
        QFETCH(QString, storedLogin);
        QFETCH(QString, storedPassword);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, starts);
        t->addUser(storedLogin, storedPassword);
        MessageLog messages;
        bool loginOk = false;
        const auto answer = zevra::test::onModal<TfRegDlg>([&](TfRegDlg *dialog) {
            // A clerk types; what no keyboard gives (NUL, 80,000 characters) is pasted.
            auto enter = [](QLineEdit *edit, const QString &text) {
                if (text.size() > 100 || text.contains(QChar(0)))
                    edit->insert(text);
                else
                    typeText(text);
            };
            enter(dialog->findChild<QLineEdit *>(QStringLiteral("eLogin")), login);
            QTest::keyClick(focus(), Qt::Key_Tab);
            enter(dialog->findChild<QLineEdit *>(QStringLiteral("ePsw")), password);
            QTest::keyClick(focus(), Qt::Key_Return);
            loginOk = dialog->LoginOk();
        });
        const auto endProgram = std::make_unique<zevra::test::Watch>([] { return fMain() && fMain()->isVisible(); },
                                                                     [] { fMain()->findChild<QAction *>(QStringLiteral("N9"))->trigger(); });
        QCOMPARE(shell::runMainWindow(t->location()), 0);
        QVERIFY(answer->done());
        QCOMPARE(loginOk, starts);
        QCOMPARE(endProgram->done(), starts);
        QCOMPARE(messages.texts(), QStringList()); // a failed login says nothing
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    }

    void timesheetRefusals_data()
    {
        QTest::addColumn<QString>("date");    // the digits typed into the date cell
        QTest::addColumn<QString>("hours");   // typed into the hours cell; empty: the refusal comes at the date
        QTest::addColumn<QString>("message"); // a part of the refusal
        const QString noSuchDay = QStringLiteral("такого дня немає");
        QTest::newRow("31.02.2026") << QStringLiteral("31022026") << QString() << noSuchDay;
        QTest::newRow("29.02.2027") << QStringLiteral("29022027") << QString() << noSuchDay;
        QTest::newRow("00.00.0000") << QStringLiteral("00000000") << QString() << noSuchDay;
        QTest::newRow("99.99.9999") << QStringLiteral("99999999") << QString() << noSuchDay;
        QTest::newRow("year 0001") << QStringLiteral("01120001") << QString() << QStringLiteral("рік має бути від 1900 до 2099");
        QTest::newRow("year 9999") << QStringLiteral("01129999") << QString() << QStringLiteral("рік має бути від 1900 до 2099");
        QTest::newRow("half-typed") << QStringLiteral("0312") << QString() << QStringLiteral("неповна дата");
        const QString hoursRule = QStringLiteral("потрібне ціле число від 0 до 24");
        for (const char *h : {"-1", "25", "32768", "1.5", "1,5"})
            QTest::newRow(QByteArray("hours ") + h) << QStringLiteral("03122026") << QString::fromLatin1(h) << hoursRule;
    }
    void timesheetRefusals()
    {
        QFETCH(QString, date);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        MessageLog messages;
        TfTabel window(t->db(), QDate(2026, 12, 1));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = window.findChild<DataGrid *>(QStringLiteral("DBGrid2"));
        QTRY_COMPARE(focus(), grid);

        key(Qt::Key_Insert);
        key(Qt::Key_Home);
        typeText(date);
        QVERIFY(grid->cellEditor());
        const QString typedDate = qobject_cast<QLineEdit *>(grid->cellEditor())->displayText();
        key(Qt::Key_Tab);
        if (!hours.isEmpty()) {
            QCOMPARE(messages.count(), 0);
            key(Qt::Key_F4);
            auto *list = qobject_cast<LookupEditor *>(grid->cellEditor());
            QVERIFY(list);
            QTest::keyClick(list->view(), Qt::Key_Return);
            key(Qt::Key_Tab);
            typeText(hours);
            key(Qt::Key_Down);
        }
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
        // The cell keeps what was typed, the row stays in edit, nothing is written.
        auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->displayText(), hours.isEmpty() ? typedDate : hours);
        QVERIFY(window.tTabel.isEditing());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), 0);

        // Corrected, the same row goes in once.
        messages.clear();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (hours.isEmpty()) {
            key(Qt::Key_Home);
            typeText(QStringLiteral("03122026"));
            key(Qt::Key_Tab);
            key(Qt::Key_F4);
            QTest::keyClick(qobject_cast<LookupEditor *>(grid->cellEditor())->view(), Qt::Key_Return);
            key(Qt::Key_Tab);
        }
        typeText(QStringLiteral("8"));
        key(Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 8 AND tabel_data = '2026-12-03'")).toInt(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), 1);
    }
};

QTEST_MAIN(TestWindowInput)
#include "tst_windowinput.moc"
