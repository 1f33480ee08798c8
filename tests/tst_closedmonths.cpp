// zevra-test: both-engines
// Closed months: what the timesheet window, another process of ours, another
// client of the engine, the command line and the main window's menu may still
// do in a month that payroll has closed, and what the log keeps of it.
#include "ClientProcess.h"
#include "MessageLog.h"
#include "ModelContract.h"
#include "Modal.h"
#include "SignedIn.h"
#include "TestDatabase.h"
#include "TimesheetTyping.h"
#include "Typing.h"
#include "ZevraProgram.h"

#include "app/AbsenceRangeEntry.h"
#include "data/ChangeLog.h"
#include "data/ClosedMonths.h"
#include "dates/DateFormat.h"
#include "gui/Fonts.h"
#include "recording/range.h"
#include "recording/tabel.h"
#include "shell/data.h"
#include "widgets/DataGrid.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace zevra;
using zevra::data::ClosedMonths;
using zevra::test::ClientProcess;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

namespace {

const QString novemberRefusal = QStringLiteral("Місяць листопад 2026 закрито. Зміни в ньому неможливі.");

QDate nov(int day) { return QDate(2026, 11, day); }

QString systemUser() { return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name); }

QJsonObject json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

} // namespace

class TestClosedMonths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfTabel> w;
    std::unique_ptr<zevra::test::MessageLog> messages;

    DataGrid *lower() const { return w->findChild<DataGrid *>(QStringLiteral("DBGrid2")); }
    int stored(const QString &where = QStringLiteral("1 = 1"))
    {
        return t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE ") + where).toInt();
    }
    int logRows(const QString &table)
    {
        return t->scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE table_name = ?"), {table}).toInt();
    }
    // Hours per absence, by date: what a refused change must leave as it was.
    QString absences()
    {
        QStringList rows;
        QSqlQuery q = t->db().exec(t->isPostgres() ? QStringLiteral("SELECT to_char(tabel_data, 'YYYY-MM-DD'), tabel_hour FROM tabel ORDER BY 1")
                                                   : QStringLiteral("SELECT tabel_data, tabel_hour FROM tabel ORDER BY 1"));
        while (q.next())
            rows << q.value(0).toString() + u'=' + q.value(1).toString();
        return rows.join(u' ');
    }
    void openWindow(const QDate &period)
    {
        w = std::make_unique<TfTabel>(t->db(), period);
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(QApplication::focusWidget(), lower());
    }
    // Closes the months through November as the given program does.
    void closeNovember(const QString &by)
    {
        if (by == u"another connection") {
            auto other = t->openAnother();
            ClosedMonths::closeThrough(*other, nov(1));
        } else {
            const zevra::test::ProgramRun run =
                zevra::test::runZevra({QStringLiteral("month"), QStringLiteral("close"), QStringLiteral("2026-11"), QStringLiteral("--database"), t->location()});
            QVERIFY2(run.code == 0, qPrintable(run.err));
        }
    }
    // What closing promises: on a server that no change is possible; of a
    // SQLite file, whose owner can change anything, only that it shows.
    QString closedPromise(bool asked) const
    {
        if (t->isPostgres())
            return asked ? QStringLiteral("Зміни в закритих місяцях будуть неможливі.") : QStringLiteral("Зміни в закритих місяцях неможливі.");
        return QStringLiteral("Зевра не змінюватиме їх, але власник файлу бази даних може змінити будь-що в ньому іншими програмами. "
                              "Такі зміни видно: «Перевірити журнал» у журналі змін (команда zevra log --verify) назве змінені записи "
                              "закритих місяців.");
    }

private Q_SLOTS:
    void initTestCase() { gui::installFontSubstitutions(); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2015, 3, 9));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, nov(10), 1, 8);
        t->addAbsence(1, nov(11), 2, 4);
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->setPeriod(nov(1));
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    // The message names the month by its period text.
    void refusalNamesTheMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("a day of November") << nov(30) << novemberRefusal;
        QTest::newRow("the first of January") << QDate(2027, 1, 1) << QStringLiteral("Місяць січень 2027 закрито. Зміни в ньому неможливі.");
        QTest::newRow("no date") << QDate() << QStringLiteral("Місяць грудень 1899 закрито. Зміни в ньому неможливі.");
    }
    void refusalNamesTheMonth()
    {
        QFETCH(QDate, date);
        QFETCH(QString, message);
        QCOMPARE(ClosedMonths::refusal(date).message(), message);
    }

    // The window opened on an open November; the month is closed meanwhile by
    // another connection or another process: the next change is refused with
    // the message, the row stays as typed, and nothing is written or logged.
    void windowRefusesOnceClosed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("by");
        for (const char *change : {"insert", "update", "delete"})
            for (const char *by : {"another connection", "another process"})
                QTest::addRow("%s, closed by %s", change, by) << QString::fromLatin1(change) << QString::fromLatin1(by);
    }
    void windowRefusesOnceClosed()
    {
        QFETCH(QString, change);
        QFETCH(QString, by);
        openWindow(nov(1));
        QCOMPARE(lower()->model()->rowCount(), 2);
        closeNovember(by);
        const QString before = absences();
        const int logged = logRows(QStringLiteral("tabel"));
        messages->answer(QMessageBox::Ok);
        if (change == u"insert") {
            zevra::test::typeAbsenceRow(lower(), nov(20).toString(QStringLiteral("ddMMyyyy")), 0, QStringLiteral("4"));
            key(Qt::Key_Down);
        } else if (change == u"update") {
            key(Qt::Key_End);
            zevra::test::typeText(QStringLiteral("5"));
            key(Qt::Key_Down);
        } else {
            key(Qt::Key_Delete, Qt::ControlModifier); // "Delete record?" answered OK
        }
        QCOMPARE(messages->texts().last(), novemberRefusal);
        QCOMPARE(absences(), before);
        QCOMPARE(logRows(QStringLiteral("tabel")), logged);
        if (change == u"delete") {
            QCOMPARE(lower()->model()->rowCount(), 2);
            QCOMPARE(w->tTabel.state(), data::Dataset::State::Browse);
        } else {
            // The row stays in edit with what was typed, as the date check leaves it.
            QCOMPARE(w->tTabel.state(), change == u"insert" ? data::Dataset::State::Insert : data::Dataset::State::Edit);
            QCOMPARE(w->tTabel.currentRow(), 0);
            QCOMPARE(w->tTabel.fieldByName(QStringLiteral("tabel_hour"))->asString(), change == u"insert" ? QStringLiteral("4") : QStringLiteral("5"));
        }
    }

    // The range entry refuses a closed month likewise, whoever closed it while
    // its dialog was open, and writes none of the range's days.
    void rangeEntryRefusesOnceClosed_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("closed by another connection") << "another connection";
        QTest::newRow("closed by another process") << "another process";
    }
    void rangeEntryRefusesOnceClosed()
    {
        QFETCH(QString, by);
        app::AbsenceRangeEntry entry(t->db(), nov(1));
        app::AbsenceRange range;
        range.employees = {1};
        range.reason = 2;
        range.first = nov(16);
        range.last = nov(20);
        entry.check(range);
        closeNovember(by);
        const QString before = absences();
        const int logged = logRows(QStringLiteral("tabel"));
        try {
            entry.write(range);
            QFAIL("a range was written into a closed month");
        } catch (const ValidationError &e) {
            QCOMPARE(e.message(), novemberRefusal);
        }
        QCOMPARE(absences(), before);
        QCOMPARE(logRows(QStringLiteral("tabel")), logged);
        // Open again, the same range goes in, a day a row.
        ClosedMonths::openFrom(t->db(), nov(1));
        entry.write(range);
        QCOMPARE(stored(QStringLiteral("tabel_id_nevih = 2")), 1 + 5);
    }

    // The rule holds in the engine for every program: our data layer in a
    // process of its own, and the engine's own client.
    void engineRefusesEveryProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("month"); // the month a server's refusal names
        const QList<std::tuple<const char *, const char *, bool, const char16_t *>> changes{
            {"insert", "INSERT INTO tabel VALUES (1, '2026-11-20', 1, 4)", true, u"листопад 2026"},
            {"insert without a date", "INSERT INTO tabel VALUES (1, NULL, 1, 4)", true, u"грудень 1899"},
            {"update", "UPDATE tabel SET tabel_hour = 2 WHERE tabel_data = '2026-11-10'", true, u"листопад 2026"},
            {"delete", "DELETE FROM tabel WHERE tabel_data = '2026-11-10'", true, u"листопад 2026"},
            {"moved out of it", "UPDATE tabel SET tabel_data = '2026-12-10' WHERE tabel_data = '2026-11-10'", true, u"листопад 2026"},
            {"moved into it", "UPDATE tabel SET tabel_data = '2026-11-20' WHERE tabel_data = '2026-12-01'", true, u"листопад 2026"},
            {"update in December", "UPDATE tabel SET tabel_hour = 2 WHERE tabel_data = '2026-12-01'", false, u""},
            {"insert in December", "INSERT INTO tabel VALUES (1, '2026-12-02', 1, 4)", false, u""},
        };
        for (const char *program : {"zevra_client", "the engine's client"})
            for (const auto &[name, sql, refused, month] : changes)
                QTest::addRow("%s, %s", program, name) << QString::fromLatin1(program) << QString::fromLatin1(sql) << refused
                                                       << QString::fromUtf16(month);
    }
    void engineRefusesEveryProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        QFETCH(QString, month);
        ClosedMonths::closeThrough(t->db(), nov(1));
        const QString before = absences();
        if (program == u"zevra_client") {
            ClientProcess client(t->location());
            QCOMPARE(client.greeting(), QStringLiteral("ready"));
            const QString answer = client.send(QStringLiteral("sql ") + sql);
            if (refused) {
                // The server names the month; SQLite's trigger can say only that it is closed.
                QCOMPARE(answer, QStringLiteral("error Constraint ")
                                     + (t->isPostgres() ? QStringLiteral("Місяць %1 закрито. Зміни в ньому неможливі.").arg(month) : QStringLiteral("Місяць цього запису закрито. Зміни в ньому неможливі.")));
            } else {
                QCOMPARE(answer, QStringLiteral("ok"));
            }
        } else {
            QCOMPARE(t->runEngineClient(sql) != 0, refused);
        }
        if (refused)
            QCOMPARE(absences(), before);
        else
            QVERIFY(absences() != before);
    }

    // Moved to a closed month, the timesheet shows it to be looked at only.
    void closedMonthIsShownReadOnly_data()
    {
        QTest::addColumn<QDate>("period");
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed November") << nov(15) << true;
        QTest::newRow("open December") << QDate(2026, 12, 1) << false;
    }
    void closedMonthIsShownReadOnly()
    {
        QFETCH(QDate, period);
        QFETCH(bool, closed);
        ClosedMonths::closeThrough(t->db(), nov(1));
        openWindow(period);
        QCOMPARE(w->windowTitle(), QStringLiteral("Заповнення табелю невиходів") + (closed ? QStringLiteral(" (закрито)") : QString()));
        QCOMPARE(lower()->isReadOnly(), closed);
        const int shown = lower()->model()->rowCount();
        const QString before = absences();
        key(Qt::Key_Insert);
        QCOMPARE(lower()->model()->rowCount(), closed ? shown : shown + 1);
        key(Qt::Key_Escape);
        QCOMPARE(absences(), before);
        // In a closed month Insert and typing are told why they change nothing, and so is Ctrl+R, before its dialog.
        QCOMPARE(messages->texts(), closed ? QStringList{novemberRefusal} : QStringList{});
        if (!closed)
            return;
        zevra::test::typeText(QStringLiteral("1"));
        bool rangeOpened = false;
        const auto range = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            rangeOpened = true;
            dialog->reject();
        });
        key(Qt::Key_R, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(!rangeOpened);
        QCOMPARE(messages->texts(), (QStringList{novemberRefusal, novemberRefusal, novemberRefusal}));
        QCOMPARE(absences(), before);
    }

    // Closing and opening again from the command line: both are logged, with
    // the system user who did it, and the months between follow.
    void reopeningIsLogged()
    {
        const auto month = [&](const char *verb, const char *which) {
            return zevra::test::runZevra({QStringLiteral("month"), QString::fromLatin1(verb), QString::fromLatin1(which), QStringLiteral("--database"),
                                          t->location()});
        };
        const zevra::test::ProgramRun close = month("close", "2026-11");
        QVERIFY2(close.code == 0, qPrintable(close.err));
        QCOMPARE(close.out, QStringLiteral("Закрито усі місяці до листопада 2026 року включно. %1\n").arg(closedPromise(false)));
        const zevra::test::ProgramRun open = month("open", "2026-10");
        QVERIFY2(open.code == 0, qPrintable(open.err));
        QCOMPARE(open.out, QStringLiteral("Відкрито місяць жовтень 2026 і всі пізніші: зміни в них знову можливі.\n"));

        QSqlQuery q = t->db().exec(QStringLiteral("SELECT login, operation, before_values, after_values FROM change_log "
                                                  "WHERE table_name = 'closed_months' ORDER BY change_id"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), t->loggedAs(QStringLiteral("cli:") + systemUser()));
        QCOMPARE(q.value(1).toString(), QStringLiteral("insert"));
        QCOMPARE(json(q.value(3).toString()), json(QStringLiteral(R"({"closed_before":"2026-12-01"})")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), t->loggedAs(QStringLiteral("cli:") + systemUser()));
        QCOMPARE(q.value(1).toString(), QStringLiteral("update"));
        QCOMPARE(json(q.value(2).toString()), json(QStringLiteral(R"({"closed_before":"2026-12-01"})")));
        QCOMPARE(json(q.value(3).toString()), json(QStringLiteral(R"({"closed_before":"2026-10-01"})")));
        QVERIFY(!q.next());

        QVERIFY(!ClosedMonths::isClosed(t->db(), nov(10)));
        QVERIFY(!ClosedMonths::isClosed(t->db(), QDate(2026, 10, 1)));
        QVERIFY(ClosedMonths::isClosed(t->db(), QDate(2026, 9, 30)));
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 3 WHERE tabel_data = '2026-11-10'"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t->exec(QStringLiteral("INSERT INTO tabel VALUES (1, '2026-09-30', 1, 4)")));
    }

    // What `zevra month` refuses, with its message, changing nothing.
    void monthCommandRefusals_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("closedBefore"); // November closed first
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code"); // 2: the command line cannot be read; 1: it cannot be done
        const QString usage = QStringLiteral("Використання: zevra month close|open РРРР-ММ (наприклад, zevra month close 2026-11)");
        QTest::newRow("no month") << QStringList{"close"} << false << usage << 2;
        QTest::newRow("another word") << QStringList{"shut", "2026-11"} << false << usage << 2;
        QTest::newRow("one word too many") << QStringList{"close", "2026-11", "2026-12"} << false << usage << 2;
        QTest::newRow("month 13") << QStringList{"close", "2026-13"} << false
                                  << QStringLiteral("«2026-13» не є місяцем у вигляді РРРР-ММ (наприклад, 2026-11).") << 2;
        QTest::newRow("one digit") << QStringList{"open", "2026-1"} << false
                                   << QStringLiteral("«2026-1» не є місяцем у вигляді РРРР-ММ (наприклад, 2026-11).") << 2;
        QTest::newRow("a date") << QStringList{"close", "2026-11-01"} << false
                                << QStringLiteral("«2026-11-01» не є місяцем у вигляді РРРР-ММ (наприклад, 2026-11).") << 2;
        QTest::newRow("SQL") << QStringList{"close", "2026-11'; DELETE FROM tabel; --"} << false
                             << QStringLiteral("«2026-11'; DELETE FROM tabel; --» не є місяцем у вигляді РРРР-ММ (наприклад, 2026-11).") << 2;
        QTest::newRow("opening an open month") << QStringList{"open", "2026-11"} << false << QStringLiteral("Місяць листопад 2026 не закрито.") << 1;
        QTest::newRow("opening a later month") << QStringList{"open", "2026-12"} << true << QStringLiteral("Місяць грудень 2026 не закрито.") << 1;
        QTest::newRow("closing a closed month") << QStringList{"close", "2026-10"} << true << QStringLiteral("Місяць жовтень 2026 уже закрито.") << 1;
    }
    void monthCommandRefusals()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, closedBefore);
        QFETCH(QString, message);
        QFETCH(int, code);
        if (closedBefore)
            ClosedMonths::closeThrough(t->db(), nov(1));
        const QDate firstOpen = ClosedMonths::firstOpenMonth(t->db());
        const int logged = logRows(QStringLiteral("closed_months"));
        const zevra::test::ProgramRun run =
            zevra::test::runZevra(QStringList{QStringLiteral("month")} + words + QStringList{QStringLiteral("--database"), t->location()});
        QCOMPARE(run.code, code);
        QCOMPARE(run.err.trimmed(), QStringLiteral("zevra: ") + message);
        QCOMPARE(ClosedMonths::firstOpenMonth(t->db()), firstOpen);
        QCOMPARE(logRows(QStringLiteral("closed_months")), logged);
        QCOMPARE(stored(), 3);
    }

    // The enterprise's data brought in by the import is its own as it stands:
    // the import replaces absences in months closed here and leaves every month open.
    void importLeavesMonthsOpen()
    {
        const QString legacy = QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb");
        if (!QFileInfo::exists(legacy))
            QSKIP("the Access sample files are not there");
        ClosedMonths::closeThrough(t->db(), QDate(2026, 12, 1));
        const zevra::test::ProgramRun run =
            zevra::test::runZevra({QStringLiteral("import"), legacy, QStringLiteral("--replace"), QStringLiteral("--database"), t->location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(!ClosedMonths::firstOpenMonth(t->db()).isValid());
        QCOMPARE(stored(), 10);
    }

    // "Закрити місяць…" in the main window: the month before the working period
    // is offered, the question names the months, and only Так closes them,
    // logged as the clerk who signed in.
    void closeMonthFromTheMenu_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Так") << true;
        QTest::newRow("Ні") << false;
    }
    void closeMonthFromTheMenu()
    {
        QFETCH(bool, yes);
        t->setPeriod(QDate(2026, 12, 1));
        t->addUser(QStringLiteral("olena"), QStringLiteral("secret"));
        const auto window = zevra::test::signedInMainWindow(t->location(), QStringLiteral("olena"), QStringLiteral("secret"));
        QVERIFY(window);
        QDate offered;
        const auto choose = zevra::test::onModal<TfData>([&](TfData *dialog) {
            offered = dialog->date();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        messages->answer(yes ? QMessageBox::Yes : QMessageBox::No);
        window->findChild<QAction *>(QStringLiteral("nCloseMonth"))->trigger();
        QCOMPARE(offered, nov(1));
        QStringList told{QStringLiteral("Закрити усі місяці до листопада 2026 року включно? %1").arg(closedPromise(true))};
        if (yes)
            told << QStringLiteral("Закрито усі місяці до листопада 2026 року включно. %1").arg(closedPromise(false));
        QCOMPARE(messages->texts(), told);
        QCOMPARE(messages->first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(ClosedMonths::isClosed(t->db(), nov(30)), yes);
        QVERIFY(!ClosedMonths::isClosed(t->db(), QDate(2026, 12, 1)));
        QCOMPARE(logRows(QStringLiteral("closed_months")), yes ? 1 : 0);
        if (yes)
            QCOMPARE(t->scalar(QStringLiteral("SELECT login FROM change_log WHERE table_name = 'closed_months'")).toString(), t->loggedAs(QStringLiteral("olena")));

        // A month already closed is refused at once, before any question.
        if (!yes)
            return;
        messages->clear();
        const auto again = zevra::test::onModal<TfData>([&](TfData *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bOk")), Qt::LeftButton);
        });
        window->findChild<QAction *>(QStringLiteral("nCloseMonth"))->trigger();
        QVERIFY(again->done());
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Місяць листопад 2026 уже закрито.")});
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(TestClosedMonths)
#include "tst_closedmonths.moc"
