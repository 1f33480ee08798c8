// zevra-test: both-engines
#include "StatementRecorder.h"
#include "TestDatabase.h"
#include "cli/DemoData.h"
#include "data/DataSource.h"
#include "data/TableObject.h"

#include <QProcess>
#include <QSqlDriver>
#include <QTest>

using namespace zevra;
using namespace zevra::data;
using zevra::bench::StatementRecorder;
using zevra::test::TestDatabase;

// The floors replay what an operation sent through sqlite3 or psql: that replay
// must be the very statements, with the very values, that our code ran.
class TestBenchSql : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // Runs a script through the engine's own client; returns its output.
    QString replay(const QString &location, const QString &script)
    {
        QProcess client;
        if (t->isPostgres()) {
            client.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), location,
                                                  QStringLiteral("-f"), script});
        } else {
            client.setStandardInputFile(script);
            client.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-init"),
                                                     QStringLiteral("/dev/null"), location});
        }
        if (!client.waitForFinished(120000))
            qFatal("the database client did not finish");
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            qWarning().noquote() << client.readAllStandardError();
        [&] { QCOMPARE(client.exitCode(), 0); }();
        return QString::fromUtf8(client.readAllStandardOutput());
    }

    QString script(const QString &name) const { return t->dir() + u'/' + name; }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
    }
    void cleanup() { t.reset(); }

    void literals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers") << "SELECT * FROM t WHERE a = ? AND b < ?" << QVariantList{7, qint64(1) << 40}
                                 << "SELECT * FROM t WHERE a = 7 AND b < 1099511627776;";
        QTest::newRow("quote in a value") << "UPDATE works SET f_rab = ?" << QVariantList{QStringLiteral("Д'Артаньян")}
                                          << "UPDATE works SET f_rab = 'Д''Артаньян';";
        QTest::newRow("question marks quoted") << "SELECT '?', \"a?b\", ? FROM t" << QVariantList{1}
                                               << "SELECT '?', \"a?b\", 1 FROM t;";
        QTest::newRow("doubled quote stays inside") << "SELECT 'it''s ?', ?" << QVariantList{2} << "SELECT 'it''s ?', 2;";
        QTest::newRow("typed null") << "INSERT INTO t VALUES (?, ?)" << QVariantList{QVariant(QMetaType(QMetaType::QString)), QVariant()}
                                    << "INSERT INTO t VALUES (NULL, NULL);";
        QTest::newRow("own semicolon and lines") << "SELECT 1\nFROM t;  \n" << QVariantList{} << "SELECT 1\nFROM t;";
    }
    void literals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        QCOMPARE(StatementRecorder::literalStatement(t->db().connection().driver(), sql, values), expected);
    }

    void valuesMustMatchPlaceholders()
    {
        const QSqlDriver *driver = t->db().connection().driver();
        QVERIFY_THROWS_EXCEPTION(Error, StatementRecorder::literalStatement(driver, QStringLiteral("SELECT ?, ?"), {1}));
        QVERIFY_THROWS_EXCEPTION(Error, StatementRecorder::literalStatement(driver, QStringLiteral("SELECT ?"), {1, 2}));
    }

    // A detail table's select, with a server filter whose values carry quotes
    // and Cyrillic, reads through the client exactly the rows the dataset holds.
    void replayedSelectReadsTheSameRows()
    {
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікар'няний"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 4);
        t->addAbsence(1, QDate(2026, 11, 30), 2, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 2, 8);

        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.setReadOnly(true);
        DataSource ds(&works);
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setMasterFields(QStringLiteral("tab_N"));
        tabel.setMasterSource(&ds);
        tabel.setServerFilter(QStringLiteral("tabel_data >= ? AND tabel_id_nevih IN (SELECT id_nevih FROM reason WHERE name_nevih <> ?)"),
                              {t->db().dialect().dateTimeToDb(QDateTime(QDate(2026, 12, 1), QTime())), QStringLiteral("Відпу'стка")});
        works.open();
        {
            StatementRecorder recorder;
            recorder.start(script(QStringLiteral("select.sql")));
            tabel.open();
            recorder.stop();
            QCOMPARE(recorder.count(), 1);
        }
        QCOMPARE(tabel.rowCount(), 2);
        const QStringList lines = replay(t->location(), script(QStringLiteral("select.sql"))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Columns: the row identity, then the fields in order.
        for (int row = 0; row < 2; ++row) {
            const QStringList cells = lines[row].split(u'|');
            QCOMPARE(cells.value(1).toInt(), 1);
            QCOMPARE(cells.value(2).left(10), tabel.cellValue(row, 1).toDateTime().date().toString(Qt::ISODate));
            QCOMPARE(cells.value(4).toInt(), tabel.cellValue(row, 3).toInt());
        }
    }

    // A bulk load in a transaction (the demo data: its batches run through a
    // prepared query of their own) replays into an empty schema as the same rows.
    void replayedBulkLoadWritesTheSameRows()
    {
        StatementRecorder recorder;
        recorder.start(script(QStringLiteral("load.sql")));
        t->db().transaction();
        cli::writeDemoData(t->db(), {30, 1234}, QDate(2026, 12, 22));
        t->db().commit();
        recorder.stop();
        QVERIFY(recorder.count() > 5);

        TestDatabase empty(t->engine());
        replay(empty.location(), script(QStringLiteral("load.sql")));
        const QString digest = QStringLiteral("SELECT count(*), sum(tabel_tab_N * tabel_hour), sum(length(name_nevih)) "
                                              "FROM tabel JOIN reason ON id_nevih = tabel_id_nevih");
        QSqlQuery ours = t->db().exec(digest);
        QSqlQuery theirs = empty.db().exec(digest);
        QVERIFY(ours.next() && theirs.next());
        QCOMPARE(theirs.value(0).toLongLong(), 1234);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(theirs.value(i).toLongLong(), ours.value(i).toLongLong());
        QCOMPARE(empty.scalar(QStringLiteral("SELECT count(*) FROM works WHERE data_end IS NULL")),
                 t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE data_end IS NULL")));
    }
};

QTEST_MAIN(TestBenchSql)
#include "tst_benchsql.moc"
