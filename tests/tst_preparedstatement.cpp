// zevra-test: both-engines
// A statement prepared once and run many times: each run seen by the statement
// observer, each refusal in Ukrainian, and a lost server connection handled
// as every other statement's.
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "data/PreparedStatement.h"
#include "data/QueryObject.h"
#include "data/Transaction.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

class TestPreparedStatement : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    struct Sent
    {
        QString sql;
        QVariantList values;
    };

    int count(const QString &table) { return t->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

    void dropOurConnection()
    {
        const QVariant pid = t->scalar(QStringLiteral("SELECT pg_backend_pid()"));
        auto other = t->openAnother();
        QVERIFY(other->exec(QStringLiteral("SELECT pg_terminate_backend(?, 30000)"), {pid}).next());
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
    }
    void cleanup()
    {
        t.reset();
    }

    void everyRunIsObserved()
    {
        QList<Sent> sent;
        t->db().setStatementObserver([&](const Database &, const QString &sql, const QVariantList &values) {
            sent.push_back({sql, values});
        });
        const QString insert = QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)");
        {
            PreparedStatement statement(t->db(), insert, QStringLiteral("reason"));
            for (int id = 1; id <= 3; ++id)
                statement.exec({id, QStringLiteral("Причина %1").arg(id)});
        }
        t->db().setStatementObserver({});
        QCOMPARE(sent.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sent[i].sql, insert);
            QCOMPARE(sent[i].values, (QVariantList{i + 1, QStringLiteral("Причина %1").arg(i + 1)}));
        }
        QCOMPARE(count(QStringLiteral("reason")), 3);
    }

    void selectRunsAgainWithNewValues()
    {
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        PreparedStatement statement(t->db(), QStringLiteral("SELECT name_nevih FROM reason WHERE id_nevih = ?"));
        for (const auto &[id, name] : {std::pair{2, QStringLiteral("Лікарняний")}, std::pair{1, QStringLiteral("Відпустка")}}) {
            QSqlQuery &rows = statement.exec({id});
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toString(), name);
            QVERIFY(!rows.next());
        }
    }

    void refusalsAreTranslated_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("a number taken") << "INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)" << QVariantList{1, QStringLiteral("Ще одна")}
                                        << "Причина невиходу з таким номером уже є: номер має бути єдиним."
                                        << int(DatabaseError::Kind::Constraint);
        QTest::newRow("hours out of range")
            << "INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (?, ?, ?, ?)"
            << QVariantList{1, QStringLiteral("2026-12-01"), 1, 25} << "Кількість годин має бути цілим числом від 0 до 24."
            << int(DatabaseError::Kind::Constraint);
        QTest::newRow("no such table") << "INSERT INTO reasons (id_nevih) VALUES (?)" << QVariantList{7}
                                       << "У базі даних немає таблиці «reasons»." << int(DatabaseError::Kind::Schema);
    }
    void refusalsAreTranslated()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        QFETCH(int, kind);
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        PreparedStatement statement(t->db(), sql, QStringLiteral("reason"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                statement.exec(values);
                QFAIL("the engine took it");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.message(), message);
                QCOMPARE(int(error.kind()), kind);
                QVERIFY(!error.detail().isEmpty());
            }
        }
        QCOMPARE(count(QStringLiteral("reason")), 1);
        QCOMPARE(count(QStringLiteral("tabel")), 0);
    }

    // After a refusal the statement serves the next values.
    void refusalLeavesTheStatementUsable()
    {
        t->addReason(1, QStringLiteral("Відпустка"));
        PreparedStatement statement(t->db(), QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)"),
                                    QStringLiteral("reason"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, statement.exec({1, QStringLiteral("Двійник")}));
        statement.exec({2, QStringLiteral("Лікарняний")});
        QCOMPARE(count(QStringLiteral("reason")), 2);
    }

    // The server drops the connection: a select is run again at once on a new
    // one, prepared afresh; a write is reported, never sent twice, and the next
    // run goes through.
    void lostConnection()
    {
        if (!t->isPostgres())
            QSKIP("a lost connection is a server's");
        t->addReason(1, QStringLiteral("Відпустка"));
        PreparedStatement select(t->db(), QStringLiteral("SELECT count(*) FROM reason WHERE id_nevih >= ?"));
        PreparedStatement insert(t->db(), QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)"),
                                 QStringLiteral("reason"));
        QVERIFY(select.exec({1}).next());
        insert.exec({2, QStringLiteral("Лікарняний")});

        dropOurConnection();
        QSqlQuery &rows = select.exec({1});
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 2);

        dropOurConnection();
        try {
            insert.exec({3, QStringLiteral("Відрядження")});
            QFAIL("a write went through on a dropped connection");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.kind(), DatabaseError::Kind::Connection);
        }
        insert.exec({4, QStringLiteral("Простій")});
        QCOMPARE(count(QStringLiteral("reason")), 3);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM reason WHERE id_nevih = 3")).toInt(), 0);
    }

    // A detail query keeps its statement while its master moves: a connection
    // dropped in between costs the clerk nothing, the move shows the right rows.
    void detailQueryFollowsItsMasterOverANewConnection()
    {
        if (!t->isPostgres())
            QSKIP("a lost connection is a server's");
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 2), 1, 4);
        t->addAbsence(2, QDate(2026, 12, 3), 1, 4);
        QueryObject works(&t->db());
        works.setSql(QStringLiteral("SELECT tab_N FROM works ORDER BY tab_N"));
        DataSource ds(&works);
        QueryObject absences(&t->db());
        absences.setSql(QStringLiteral("SELECT tabel_hour FROM tabel WHERE tabel_tab_N = :tab_N /* the master's :number */"));
        absences.setMasterSource(&ds);
        works.open();
        absences.open();
        QCOMPARE(absences.rowCount(), 1);

        dropOurConnection();
        works.next();
        QCOMPARE(absences.rowCount(), 2);
        QCOMPARE(absences.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 4);
    }
};

QTEST_GUILESS_MAIN(TestPreparedStatement)
#include "tst_preparedstatement.moc"
