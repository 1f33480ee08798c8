// The PostgreSQL server goes away while the program is open: the next action
// says so in Ukrainian, the row being typed stays in edit, and once the server
// is back the program carries on over a new connection with nothing lost or
// written twice: in the data layer, in the timesheet window and in a second
// program. Runs a server of its own, since it stops it.
#include "MessageLog.h"
#include "ClientProcess.h"
#include "PostgresServer.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/Database.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupEditor.h"

#include <QApplication>
#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::PostgresServer;

namespace {

const QString lostMessage = QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію.");

} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PostgresServer> server;
    std::unique_ptr<Database> db;

    int count(const QString &sql)
    {
        QSqlQuery q = db->exec(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    void expectLost(const std::function<void()> &action)
    {
        try {
            action();
            QFAIL("the action succeeded with the server stopped");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.kind() == DatabaseError::Kind::Connection, qPrintable(e.fullText()));
            QCOMPARE(e.message(), lostMessage);
        }
    }

    void startTypingAbsence(TableObject &tabel, int day)
    {
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsString(QStringLiteral("%1.03.2026").arg(day, 2, 10, QLatin1Char('0')));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(8);
    }

    // In the timesheet's lower grid, by keys: a new row of that date, the first reason, those hours.
    static void typeAbsence(TfTabel &window, const QString &dateDigits, const QString &hours)
    {
        auto *grid = window.findChild<zevra::widgets::DataGrid *>(QStringLiteral("DBGrid2"));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
        key(Qt::Key_Insert);
        key(Qt::Key_Home);
        zevra::test::typeText(dateDigits);
        key(Qt::Key_Tab);
        key(Qt::Key_F4);
        QTest::keyClick(qobject_cast<zevra::widgets::LookupEditor *>(grid->cellEditor())->view(), Qt::Key_Return);
        key(Qt::Key_Tab);
        zevra::test::typeText(hours);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!PostgresServer::available())
            QSKIP("PostgreSQL 15 is not installed");
    }

    void init()
    {
        server = std::make_unique<PostgresServer>();
        QVERIFY2(server->failure().isEmpty(), qPrintable(server->failure()));
        {
            auto admin = Database::open(server->url());
            admin->exec(QStringLiteral("CREATE DATABASE zevra"));
        }
        db = Database::open(server->url(QStringLiteral("zevra")));
        {
            Transaction transaction(*db);
            db->createSchema();
            transaction.commit();
        }
        db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (1, 'Шевченко')"));
        db->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (1, 'Відпустка')"));
    }

    void cleanup()
    {
        db.reset();
        server.reset();
    }

    void rowInEditSurvivesTheServerStop()
    {
        TableObject tabel(db.get());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();
        startTypingAbsence(tabel, 2);

        QVERIFY(server->stop());
        for (int attempt = 0; attempt < 2; ++attempt) {
            expectLost([&] { tabel.post(); });
            QCOMPARE(tabel.state(), Dataset::State::Insert);
            QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 8);
            QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_data"))->asDateTime().date(), QDate(2026, 3, 2));
        }
        // A window opened meanwhile reports the server, not a missing table.
        TableObject works(db.get());
        works.setTableName(QStringLiteral("works"));
        expectLost([&] { works.open(); });

        QVERIFY(server->start());
        tabel.post();
        QCOMPARE(tabel.state(), Dataset::State::Browse);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = '2026-03-02'")), 1);
        works.open();
        QCOMPARE(works.rowCount(), 1);
        // The row just written can be changed and deleted over the new connection.
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(4);
        tabel.post();
        QCOMPARE(count(QStringLiteral("SELECT sum(tabel_hour) FROM tabel")), 4);
        tabel.remove();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 0);
    }

    void restartWhileIdle()
    {
        TableObject tabel(db.get());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();

        // Reading again is safe, so a read on a connection the server has dropped just goes through.
        QVERIFY(server->stop());
        QVERIFY(server->start());
        tabel.refresh();
        TableObject works(db.get());
        works.setTableName(QStringLiteral("works"));
        works.open();
        QCOMPARE(works.rowCount(), 1);

        // Whether a write reached the server is unknown, so it is reported, never
        // sent twice; the row stays in edit and posts once on the next try.
        startTypingAbsence(tabel, 3);
        QVERIFY(server->stop());
        QVERIFY(server->start());
        expectLost([&] { tabel.post(); });
        QCOMPARE(tabel.state(), Dataset::State::Insert);
        tabel.post();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 1);
    }

    // Left unused while the server restarted (the wait shortened to nothing):
    // the connection is checked before a write, and the write goes out once on
    // a new one, with nothing said. So do a transaction and a change after it.
    void postAfterARestartWhileIdle()
    {
        db->setIdleBeforeWriteCheck(std::chrono::milliseconds(0));
        TableObject tabel(db.get());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();
        startTypingAbsence(tabel, 4);
        QVERIFY(server->stop());
        QVERIFY(server->start());
        tabel.post();
        QCOMPARE(tabel.state(), Dataset::State::Browse);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = '2026-03-04'")), 1);

        QVERIFY(server->stop());
        QVERIFY(server->start());
        {
            Transaction transaction(*db);
            db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (2, 'Коваленко')"));
            transaction.commit();
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works")), 2);

        // On a sound connection the check costs a round trip and changes nothing.
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(5);
        tabel.post();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 1);
        QCOMPARE(count(QStringLiteral("SELECT sum(tabel_hour) FROM tabel")), 5);
    }

    void timesheetPostAfterARestartWhileIdle()
    {
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        db->exec(QStringLiteral("INSERT INTO data_per (Data) VALUES ('2026-12-01')"));
        db->setIdleBeforeWriteCheck(std::chrono::milliseconds(0));
        zevra::test::MessageLog messages;
        TfTabel window(*db, QDate(2026, 12, 1));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typeAbsence(window, QStringLiteral("05122026"), QStringLiteral("6"));

        QVERIFY(server->stop());
        QVERIFY(server->start());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!window.tTabel.isEditing() || !window.tTabel.isModified());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 6 AND tabel_data = '2026-12-05'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 1);
        window.close();
        QCOMPARE(messages.texts(), QStringList());
    }

    void transactionCutByTheStopIsNotCommitted()
    {
        {
            Transaction transaction(*db);
            db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (2, 'Коваленко')"));
            QVERIFY(server->stop());
            QVERIFY(server->start());
            // Nothing of the transaction may pass for done on a new connection.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (3, 'Бойко')")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, db->exec(QStringLiteral("SELECT count(*) FROM works")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, transaction.commit());
        }
        QVERIFY(!db->inTransaction());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works")), 1);
    }

    void timesheetWindowCarriesOn()
    {
        // A clerk types an absence, the server goes away, the clerk posts: told
        // so, the row still there as typed; the server is back, the clerk posts
        // again, and the absence is stored once. The window stays usable throughout.
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        db->exec(QStringLiteral("INSERT INTO data_per (Data) VALUES ('2026-12-01')"));
        zevra::test::MessageLog messages;
        TfTabel window(*db, QDate(2026, 12, 1));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        typeAbsence(window, QStringLiteral("03122026"), QStringLiteral("7"));
        auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };

        QVERIFY(server->stop());
        key(Qt::Key_Down);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(lostMessage), qPrintable(messages.last().text));
        // The sentence alone; the server's words (English, as libpq words them) behind the details.
        const QString fault = zevra::test::engineRefusalFault(messages.last(), lostMessage, false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(window.tTabel.isEditing());
        QCOMPARE(window.tTabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 7);
        QCOMPARE(window.tTabel.fieldByName(QStringLiteral("tabel_data"))->asDateTime().date(), QDate(2026, 12, 3));
        QVERIFY(window.isVisible());

        QVERIFY(server->start());
        messages.clear();
        key(Qt::Key_Down);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!window.tTabel.isEditing() || !window.tTabel.isModified());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 7 AND tabel_data = '2026-12-03'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 1);
        window.close();
        QCOMPARE(messages.texts(), QStringList());
    }

    void otherProgramCarriesOn()
    {
        // A second program, in its own process, through the same stop and start.
        zevra::test::ClientProcess other(server->url(QStringLiteral("zevra")));
        QCOMPARE(other.greeting(), QStringLiteral("ready"));
        QCOMPARE(other.send(QStringLiteral("open works")), QStringLiteral("ok 1"));
        QCOMPARE(other.send(QStringLiteral("set f_rab Мельник")), QStringLiteral("ok"));
        QVERIFY(server->stop());
        QCOMPARE(other.send(QStringLiteral("post")), QStringLiteral("error Connection ") + lostMessage);
        QCOMPARE(other.send(QStringLiteral("state")), QStringLiteral("ok edit"));
        QVERIFY(server->start());
        QCOMPARE(other.send(QStringLiteral("post")), QStringLiteral("ok"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works WHERE f_rab = 'Мельник'")), 1);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
