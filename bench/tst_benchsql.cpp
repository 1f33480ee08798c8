// zevra-test: both-engines
#include "StatementRecorder.h"
#include "TestDatabase.h"
#include "app/DemoData.h"
#include "data/DataSource.h"
#include "data/TableObject.h"
#include "import/ImportWriter.h"
#include "data/Transaction.h"

#include <QProcess>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QTest>

using namespace zevra;
using namespace zevra::data;
using zevra::bench::StatementRecorder;
using zevra::test::TestDatabase;

namespace {

// Access's date-time: days since 30 December 1899, the time as the fraction.
double accessDays(const QDate &date, const QTime &time = QTime(0, 0))
{
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

import::LegacyColumn legacyColumn(const char *name, const char *kind, int size)
{
    return {QString::fromLatin1(name), QString::fromLatin1(kind), size};
}

// A legacy file whose rows carry what a literal must spell right: quotes,
// Cyrillic, empty values, a time of day, and a password to be hashed.
import::LegacyFile legacyFile()
{
    const QVariant none;
    import::LegacyFile file;
    file.path = QStringLiteral("base.mdb");
    file.jetVersion = 4;
    file.tableNames = {QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"), QStringLiteral("data_per"),
                       QStringLiteral("users")};
    file.tables = {
        {QStringLiteral("works"),
         {legacyColumn("tab_N", "int32", 4), legacyColumn("f_rab", "text", 15), legacyColumn("name_rab", "text", 15),
          legacyColumn("o_rab", "text", 15), legacyColumn("data_begin", "datetime", 8), legacyColumn("data_end", "datetime", 8)},
         {{qint64(1), QStringLiteral("Д'Артаньян"), QStringLiteral("Шарль"), none, accessDays(QDate(2020, 1, 15)), none},
          {qint64(2), QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), accessDays(QDate(2019, 3, 1)),
           accessDays(QDate(2021, 6, 30))}},
         -1},
        {QStringLiteral("reason"),
         {legacyColumn("id_nevih", "int32", 4), legacyColumn("name_nevih", "text", 25)},
         {{qint64(1), QStringLiteral("Відпустка")}, {qint64(2), QStringLiteral("Неявка \"з дозволу\"")}},
         -1},
        {QStringLiteral("tabel"),
         {legacyColumn("tabel_tab_N", "int32", 4), legacyColumn("tabel_data", "datetime", 8), legacyColumn("tabel_id_nevih", "int32", 4),
          legacyColumn("tabel_hour", "int16", 2)},
         {{qint64(1), accessDays(QDate(2026, 12, 1), QTime(9, 30)), qint64(1), qint64(8)},
          {qint64(2), accessDays(QDate(2021, 3, 2)), qint64(2), none}},
         -1},
        {QStringLiteral("data_per"), {legacyColumn("Data", "datetime", 8)}, {{accessDays(QDate(2026, 12, 1))}}, -1},
        {QStringLiteral("users"),
         {legacyColumn("user_name", "text", 50), legacyColumn("user_pasw", "text", 50)},
         {{QStringLiteral("clerk"), QStringLiteral("секрет")}},
         -1},
    };
    return file;
}

// Every row of our tables as text, sorted: equal means the same data.
QStringList allRows(Database &db)
{
    QStringList rows;
    for (const char *table : {"works", "reason", "tabel", "data_per", "users"}) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        while (q.next()) {
            QStringList values{QLatin1String(table)};
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            rows << values.join(u'|');
        }
    }
    rows.sort();
    return rows;
}

} // namespace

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
        {
            Transaction transaction(t->db());
            app::writeDemoData(t->db(), {30, 1234}, QDate(2026, 12, 22));
            transaction.commit();
        }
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

    // The import writes through prepared statements of its own: every INSERT
    // must reach the recording, so that the replay writes the very rows.
    void replayedImportWritesTheSameRows()
    {
        import::ImportWriter writer(legacyFile());
        QVERIFY(writer.canWrite());
        StatementRecorder recorder;
        recorder.start(script(QStringLiteral("import.sql")));
        writer.write(t->db(), false);
        recorder.stop();

        QFile recorded(script(QStringLiteral("import.sql")));
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(recorded.readAll());
        QCOMPARE(text.count(QStringLiteral("\nINSERT INTO ")), 2 + 2 + 2 + 1 + 1);

        TestDatabase empty(t->engine());
        replay(empty.location(), script(QStringLiteral("import.sql")));
        const QStringList ours = allRows(t->db());
        QCOMPARE(ours.size(), 8);
        QCOMPARE(allRows(empty.db()), ours);
    }
};

QTEST_MAIN(TestBenchSql)
#include "tst_benchsql.moc"
