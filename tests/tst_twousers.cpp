// zevra-test: both-engines
// Two programs on one database at once, each in a process of its own: rows
// of both survive, a change of the same row by the second user is refused as
// a conflict and overwrites nothing, and a database busy with another user's
// write is waited for a bounded time and then reported in Ukrainian.
#include "ClientProcess.h"
#include "TestDatabase.h"

#include "base/Platform.h"

#include <QtTest>

using namespace zevra;
using zevra::test::ClientProcess;
using zevra::test::TestDatabase;

namespace {

const QString busyMessage = QStringLiteral("База даних зайнята іншим користувачем. Повторіть дію трохи згодом.");

} // namespace

class TestTwoUsers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    QString surname(int tabN) { return t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = ?"), {tabN}).toString(); }
    QString firstName(int tabN) { return t->scalar(QStringLiteral("SELECT name_rab FROM works WHERE tab_N = ?"), {tabN}).toString(); }

    // The statements that make one user hold the write lock of the tables
    // until it commits: SQLite's reserved lock, PostgreSQL's table lock.
    QStringList holdWriteLock() const
    {
        if (t->isPostgres())
            return {QStringLiteral("sql BEGIN"), QStringLiteral("sql LOCK TABLE works, tabel IN EXCLUSIVE MODE")};
        return {QStringLiteral("sql BEGIN IMMEDIATE")};
    }

    void openOnFirstEmployee(ClientProcess &c)
    {
        QCOMPARE(c.greeting(), QStringLiteral("ready"));
        QCOMPARE(c.send(QStringLiteral("open works")), QStringLiteral("ok 3"));
        QCOMPARE(c.send(QStringLiteral("locate tab_N 1")), QStringLiteral("ok 0"));
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addEmployee(3, QStringLiteral("Бойко"));
        t->addReason(1, QStringLiteral("Відпустка"));
    }
    void cleanup() { t.reset(); }

    void bothWritersKeepTheirRows()
    {
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        QCOMPARE(a.greeting(), QStringLiteral("ready"));
        QCOMPARE(b.greeting(), QStringLiteral("ready"));
        // Both post at the same time, row by row, each for its own employee.
        const int count = 150;
        a.post(QStringLiteral("post-many 1 0 %1").arg(count));
        b.post(QStringLiteral("post-many 2 0 %1").arg(count));
        for (ClientProcess *c : {&a, &b}) {
            QString line;
            int acks = 0;
            while ((line = c->next()).startsWith(u"ack "))
                ++acks;
            QCOMPARE(line, QStringLiteral("ok"));
            QCOMPARE(acks, count);
        }
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")).toInt(), count);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 2")).toInt(), count);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM (SELECT tabel_tab_N, tabel_data FROM tabel "
                                          "GROUP BY tabel_tab_N, tabel_data HAVING count(*) > 1) AS twice")).toInt(), 0);

        // Two rows of one table, each open in the other program too.
        QCOMPARE(a.send(QStringLiteral("open works")), QStringLiteral("ok 3"));
        QCOMPARE(b.send(QStringLiteral("open works")), QStringLiteral("ok 3"));
        QCOMPARE(a.send(QStringLiteral("locate tab_N 2")), QStringLiteral("ok 1"));
        QCOMPARE(b.send(QStringLiteral("locate tab_N 3")), QStringLiteral("ok 2"));
        QCOMPARE(a.send(QStringLiteral("set f_rab Мельник")), QStringLiteral("ok"));
        QCOMPARE(b.send(QStringLiteral("set f_rab Ткаченко")), QStringLiteral("ok"));
        QCOMPARE(a.send(QStringLiteral("post")), QStringLiteral("ok"));
        QCOMPARE(b.send(QStringLiteral("post")), QStringLiteral("ok"));
        QCOMPARE(surname(2), QStringLiteral("Мельник"));
        QCOMPARE(surname(3), QStringLiteral("Ткаченко"));
        QCOMPARE(surname(1), QStringLiteral("Шевченко"));
    }

    void sameRowIsAConflict_data()
    {
        QTest::addColumn<QString>("theirs");   // the first user's change, posted first
        QTest::addColumn<QString>("mine");     // the second user's, on the row as read before
        QTest::newRow("same column") << QStringLiteral("set f_rab Перший") << QStringLiteral("set f_rab Другий");
        QTest::newRow("other column") << QStringLiteral("set f_rab Перший") << QStringLiteral("set name_rab Другий");
        QTest::newRow("deleted, then changed") << QStringLiteral("remove") << QStringLiteral("set f_rab Другий");
        QTest::newRow("changed, then deleted") << QStringLiteral("set f_rab Перший") << QStringLiteral("remove");
    }
    void sameRowIsAConflict()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, mine);
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        openOnFirstEmployee(a);
        openOnFirstEmployee(b);

        QCOMPARE(a.send(theirs), QStringLiteral("ok"));
        if (theirs != u"remove")
            QCOMPARE(a.send(QStringLiteral("post")), QStringLiteral("ok"));
        const QString afterTheirs = surname(1);
        const int rowsAfterTheirs = t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt();

        QString refused;
        if (mine == u"remove") {
            refused = b.send(mine);
        } else {
            QCOMPARE(b.send(mine), QStringLiteral("ok"));
            refused = b.send(QStringLiteral("post"));
        }
        QVERIFY2(refused.startsWith(u"error Conflict "), qPrintable(refused));
        QVERIFY2(refused.contains(u"інший користувач"), qPrintable(refused));
        // The first user's committed change stands, and the second user's typing is kept.
        QCOMPARE(surname(1), afterTheirs);
        QCOMPARE(firstName(1), theirs == u"remove" ? QString() : QStringLiteral("Іван"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), rowsAfterTheirs);
        if (mine != u"remove")
            QCOMPARE(b.send(QStringLiteral("state")), QStringLiteral("ok edit"));

        // Having seen the current data, the second user can make the change.
        if (theirs != u"remove") {
            QCOMPARE(b.send(QStringLiteral("cancel")), QStringLiteral("ok"));
            QCOMPARE(b.send(QStringLiteral("refresh")), QStringLiteral("ok 3"));
            QVERIFY(b.send(QStringLiteral("locate tab_N 1")).startsWith(u"ok "));
            QCOMPARE(b.send(QStringLiteral("get f_rab")), QStringLiteral("ok Перший"));
            QCOMPARE(b.send(QStringLiteral("set o_rab Третє")), QStringLiteral("ok"));
            QCOMPARE(b.send(QStringLiteral("post")), QStringLiteral("ok"));
            QCOMPARE(surname(1), QStringLiteral("Перший"));
            QCOMPARE(t->scalar(QStringLiteral("SELECT o_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Третє"));
        }
    }

    void busyDatabaseIsReportedAfterWaiting_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("change") << QStringLiteral("set f_rab Другий");
        QTest::newRow("new row") << QStringLiteral("append");
        QTest::newRow("delete") << QStringLiteral("remove");
    }
    void busyDatabaseIsReportedAfterWaiting()
    {
        QFETCH(QString, action);
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        QCOMPARE(a.greeting(), QStringLiteral("ready"));
        openOnFirstEmployee(b);
        for (const QString &statement : holdWriteLock())
            QVERIFY(a.send(statement).startsWith(u"ok"));

        QString refused;
        if (action == u"append") {
            QCOMPARE(b.send(action), QStringLiteral("ok"));
            QCOMPARE(b.send(QStringLiteral("set tab_N 7")), QStringLiteral("ok"));
            QCOMPARE(b.send(QStringLiteral("set f_rab Новенький")), QStringLiteral("ok"));
            refused = b.send(QStringLiteral("post"));
        } else if (action == u"remove") {
            refused = b.send(action);
        } else {
            QCOMPARE(b.send(action), QStringLiteral("ok"));
            refused = b.send(QStringLiteral("post"));
        }
        QCOMPARE(refused, QStringLiteral("error Busy ") + busyMessage);
        if (action != u"remove")
            QCOMPARE(b.send(QStringLiteral("state")), action == u"append" ? QStringLiteral("ok insert") : QStringLiteral("ok edit"));

        // The other user finishes; the same action now goes through, once.
        QCOMPARE(a.send(QStringLiteral("sql COMMIT")), QStringLiteral("ok"));
        QCOMPARE(b.send(action == u"remove" ? action : QStringLiteral("post")), QStringLiteral("ok"));
        if (action == u"append") {
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE tab_N = 7")).toInt(), 1);
        } else if (action == u"remove") {
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE tab_N = 1")).toInt(), 0);
        } else {
            QCOMPARE(surname(1), QStringLiteral("Другий"));
        }
    }

    void shortLockIsWaitedFor()
    {
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        QCOMPARE(a.greeting(), QStringLiteral("ready"));
        openOnFirstEmployee(b);
        // The other user holds the lock for a second, far less than the wait.
        const QStringList hold = holdWriteLock();
        for (const QString &statement : hold)
            a.post(statement);
        a.post(QStringLiteral("sleep 1000"));
        a.post(QStringLiteral("sql COMMIT"));
        for (int i = 0; i < hold.size(); ++i)
            QVERIFY(a.next().startsWith(u"ok"));
        QCOMPARE(b.send(QStringLiteral("set f_rab Терплячий")), QStringLiteral("ok"));
        QCOMPARE(b.send(QStringLiteral("post")), QStringLiteral("ok"));
        QCOMPARE(a.next(), QStringLiteral("ok"));
        QCOMPARE(a.next(), QStringLiteral("ok"));
        QCOMPARE(surname(1), QStringLiteral("Терплячий"));
    }

    void readerDoesNotSwallowAWrite()
    {
        // One user reads inside a transaction; the other's post must either be
        // written or reported, never acknowledged and then lost.
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        QCOMPARE(a.greeting(), QStringLiteral("ready"));
        openOnFirstEmployee(b);
        QCOMPARE(a.send(QStringLiteral("sql BEGIN")), QStringLiteral("ok"));
        QCOMPARE(a.send(QStringLiteral("sql SELECT count(*) FROM works")), QStringLiteral("ok 3"));
        QCOMPARE(b.send(QStringLiteral("set f_rab Записаний")), QStringLiteral("ok"));
        const QString posted = b.send(QStringLiteral("post"));
        QCOMPARE(a.send(QStringLiteral("sql COMMIT")), QStringLiteral("ok"));
        if (t->isPostgres() || data::Database::journalModeFor(platform::fileSystemKind(t->location())) == u"wal") {
            // Readers never block writers there: a server, or SQLite's write-ahead log on a local disk.
            QCOMPARE(posted, QStringLiteral("ok"));
        } else {
            // In the rollback journal SQLite cannot write the file while another program reads it.
            QCOMPARE(posted, QStringLiteral("error Busy ") + busyMessage);
            QCOMPARE(b.send(QStringLiteral("state")), QStringLiteral("ok edit"));
            QCOMPARE(surname(1), QStringLiteral("Шевченко"));
            QCOMPARE(b.send(QStringLiteral("post")), QStringLiteral("ok"));
        }
        QCOMPARE(b.send(QStringLiteral("state")), QStringLiteral("ok browse"));
        QCOMPARE(surname(1), QStringLiteral("Записаний"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTwoUsers)
#include "tst_twousers.moc"
