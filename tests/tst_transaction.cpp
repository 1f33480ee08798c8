// zevra-test: both-engines
// The transaction guard: what its scope leaves behind on the engine, however
// the scope ends, when one guard joins another, and when the server goes away.
#include "TestDatabase.h"

#include "data/Transaction.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

namespace {

const QString givenUpMessage = QStringLiteral("Зміни не записано: частину дії не виконано, тому скасовано всю дію.");

enum class Ending { Commit, Exception, NoCommit };

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestTransaction : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // A second user: sees only what is committed.
    std::unique_ptr<Database> other;

    int employeesSeenByOther()
    {
        QSqlQuery q = other->exec(QStringLiteral("SELECT count(*) FROM works"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Asks the engine itself, not our bookkeeping, whether our connection is inside a transaction.
    bool engineHasTransactionOpen()
    {
        if (t->isPostgres()) {
            const QVariant pid = t->scalar(QStringLiteral("SELECT pg_backend_pid()"));
            QSqlQuery q = other->exec(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"), {pid});
            return q.next() && q.value(0).toString().startsWith(u"idle in transaction");
        }
        // SQLite refuses to begin inside a transaction.
        try {
            t->exec(QStringLiteral("BEGIN"));
        } catch (const DatabaseError &) {
            return true;
        }
        t->exec(QStringLiteral("ROLLBACK"));
        return false;
    }

    void verifyNothingOpen()
    {
        QVERIFY(!t->db().inTransaction());
        QVERIFY(!engineHasTransactionOpen());
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        other = t->openAnother();
    }
    void cleanup()
    {
        other.reset();
        t.reset();
    }

    void scopeEndings_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("written");
        QTest::newRow("commit") << Ending::Commit << 2;
        QTest::newRow("exception") << Ending::Exception << 0;
        QTest::newRow("left without commit") << Ending::NoCommit << 0;
    }
    void scopeEndings()
    {
        QFETCH(Ending, ending);
        QFETCH(int, written);
        try {
            Transaction transaction(t->db());
            QVERIFY(!transaction.isJoined());
            QVERIFY(t->db().inTransaction());
            t->addEmployee(1, QStringLiteral("Шевченко"));
            t->addEmployee(2, QStringLiteral("Коваленко"));
            QCOMPARE(employeesSeenByOther(), 0);
            if (ending == Ending::Exception)
                throw Error(QStringLiteral("перервано"));
            if (ending == Ending::Commit)
                transaction.commit();
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("перервано"));
        }
        verifyNothingOpen();
        QCOMPARE(employeesSeenByOther(), written);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), written);
    }

    // The engine refuses the commit itself (a deferred reference check): the
    // refusal is reported in Ukrainian and the guard still ends the transaction.
    void refusedCommitIsRolledBack()
    {
        t->exec(QStringLiteral("CREATE TABLE pledge (id INTEGER PRIMARY KEY, "
                               "tab_N INTEGER REFERENCES works (tab_N) DEFERRABLE INITIALLY DEFERRED)"));
        {
            Transaction transaction(t->db());
            t->addEmployee(1, QStringLiteral("Шевченко"));
            t->exec(QStringLiteral("INSERT INTO pledge (id, tab_N) VALUES (1, 99)"));
            try {
                transaction.commit();
                QFAIL("the engine took a reference to no employee");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseError::Kind::Constraint);
                QCOMPARE(error.message(), QStringLiteral("Немає такого працівника або такої причини невиходу: оберіть наявні."));
            }
        }
        verifyNothingOpen();
        QCOMPARE(employeesSeenByOther(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM pledge")).toInt(), 0);
    }

    void joinedGuardLeavesTheCommitToTheOuter()
    {
        QStringList sent;
        t->db().setStatementObserver([&](const Database &database, const QString &sql, const QVariantList &) {
            if (&database == &t->db())
                sent << sql;
        });
        {
            Transaction outer(t->db());
            {
                Transaction inner(t->db());
                QVERIFY(inner.isJoined());
                t->addEmployee(1, QStringLiteral("Шевченко"));
                inner.commit();
            }
            QVERIFY(t->db().inTransaction());
            t->addEmployee(2, QStringLiteral("Коваленко"));
            QCOMPARE(employeesSeenByOther(), 0);
            outer.commit();
        }
        t->db().setStatementObserver({});
        // One transaction on the engine: the joined guard sent nothing of its own.
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.first(), QStringLiteral("BEGIN"));
        QCOMPARE(sent.last(), QStringLiteral("COMMIT"));
        QCOMPARE(sent.count(QStringLiteral("BEGIN")), 1);
        QCOMPARE(sent.count(QStringLiteral("COMMIT")), 1);
        verifyNothingOpen();
        QCOMPARE(employeesSeenByOther(), 2);
    }

    // Code that swallows an inner failure cannot commit the half that succeeded.
    void givenUpJoinedGuardFailsTheOuterCommit()
    {
        {
            Transaction outer(t->db());
            t->addEmployee(1, QStringLiteral("Шевченко"));
            try {
                Transaction inner(t->db());
                t->addEmployee(2, QStringLiteral("Коваленко"));
                throw Error(QStringLiteral("перервано"));
            } catch (const Error &) {
            }
            // Still one transaction: what follows is not written on its own.
            QVERIFY(t->db().inTransaction());
            t->addEmployee(3, QStringLiteral("Бойко"));
            QCOMPARE(employeesSeenByOther(), 0);
            try {
                outer.commit();
                QFAIL("the outer transaction committed after a joined guard gave up");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.message(), givenUpMessage);
            }
        }
        verifyNothingOpen();
        QCOMPARE(employeesSeenByOther(), 0);

        // The next transaction starts afresh.
        {
            Transaction again(t->db());
            t->addEmployee(4, QStringLiteral("Мельник"));
            again.commit();
        }
        QCOMPARE(employeesSeenByOther(), 1);
    }

    // The server drops the connection mid-transaction: nothing of it passes for
    // committed, the guard ends it, and the next one runs on a new connection.
    void lostConnectionInsideTheGuard()
    {
        if (!t->isPostgres())
            QSKIP("a lost connection is a server's");
        const QVariant pid = t->scalar(QStringLiteral("SELECT pg_backend_pid()"));
        {
            Transaction transaction(t->db());
            t->addEmployee(1, QStringLiteral("Шевченко"));
            QVERIFY(other->exec(QStringLiteral("SELECT pg_terminate_backend(?, 30000)"), {pid}).next());
            try {
                t->addEmployee(2, QStringLiteral("Коваленко"));
                QFAIL("a statement went through on a dropped connection");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseError::Kind::Connection);
            }
            try {
                transaction.commit();
                QFAIL("a transaction cut by the loss committed");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseError::Kind::Connection);
            }
        }
        QVERIFY(!t->db().inTransaction());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), 0);
        {
            Transaction again(t->db());
            t->addEmployee(3, QStringLiteral("Бойко"));
            again.commit();
        }
        verifyNothingOpen();
        QCOMPARE(employeesSeenByOther(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
