// `zevra import` as a clerk runs it: the program itself on the sample files and
// on damaged ones, with the exit code, the messages and the target's bytes.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "data/Database.h"
#include "data/Transaction.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace zevra;
using zevra::test::ProgramRun;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

const QString samples = QStringLiteral(ZEVRA_SAMPLES_DIR "/access");

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A Zevra database that already holds one of everything.
void fillTarget(const QString &path)
{
    auto db = data::Database::open(path, data::Database::OpenMode::CreateFile);
    data::Transaction transaction(*db);
    db->createSchema();
    db->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab, name_rab) VALUES (50, 'Мельник', 'Ганна')"));
    db->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (9, 'Прогул')"));
    db->exec(QStringLiteral("INSERT INTO tabel VALUES (50, '2026-11-02', 9, 8)"));
    db->exec(QStringLiteral("INSERT INTO data_per VALUES ('2026-11-01')"));
    transaction.commit();
}

qint64 count(const QString &location, const QString &table)
{
    auto db = data::Database::open(location);
    QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

// QSKIP ends only the function it is written in, so the check stands in each test.
#define REQUIRE_SAMPLES() \
    do { \
        if (!QFileInfo::exists(samples + QStringLiteral("/legacy-base.mdb"))) \
            QSKIP(qPrintable(QStringLiteral("the Access sample files are not in %1").arg(samples))); \
    } while (false)

class TestImportCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;


private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanFileIntoANewDatabase()
    {
        REQUIRE_SAMPLES();
        QTemporaryDir dir;
        const ProgramRun run = runZevra({QStringLiteral("import"), samples + QStringLiteral("/legacy-base.mdb")}, {dir.path()});
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.err.isEmpty());
        QVERIFY2(run.out.contains(QStringLiteral("Працівники (works)                  5         5")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("Табель невиходів (tabel)           10        10")));
        QVERIFY(run.out.contains(QStringLiteral("Дані перенесено.")));
        // The clear-text password is in no output.
        QVERIFY(!run.out.contains(QStringLiteral("пароль123")));
        const QString base = dir.filePath(QStringLiteral("base.db"));
        QCOMPARE(count(base, QStringLiteral("works")), qint64(5));
        QCOMPARE(count(base, QStringLiteral("reason")), qint64(3));
        QCOMPARE(count(base, QStringLiteral("tabel")), qint64(10));
        QCOMPARE(count(base, QStringLiteral("data_per")), qint64(1));
        QCOMPARE(count(base, QStringLiteral("users")), qint64(1));
        QVERIFY(!readAll(base).contains(QStringLiteral("пароль123").toUtf8()));

        // A second import meets rows and leaves them be; --replace takes its place.
        const QByteArray before = fileHash(base);
        const ProgramRun again = runZevra({QStringLiteral("import"), samples + QStringLiteral("/legacy-base.mdb")}, {dir.path()});
        QCOMPARE(again.code, 1);
        QVERIFY2(again.err.contains(QStringLiteral("--replace")), qPrintable(again.err));
        QCOMPARE(fileHash(base), before);
        const ProgramRun replaced = runZevra({QStringLiteral("import"), samples + QStringLiteral("/legacy-base.mdb"), QStringLiteral("--replace")}, {dir.path()});
        QVERIFY2(replaced.code == 0, qPrintable(replaced.err));
        QCOMPARE(count(base, QStringLiteral("works")), qint64(5));
    }

    void damagedFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        if (!QFileInfo::exists(samples + QStringLiteral("/legacy-base.mdb"))) {
            QTest::newRow("no samples") << QString() << QString();
            return;
        }
        const QByteArray legacy = readAll(samples + QStringLiteral("/legacy-base.mdb"));
        QTest::newRow("mdbtools crashes on it") << samples + QStringLiteral("/damaged-segv.mdb") << QStringLiteral("невідомий тип даних");
        QTest::newRow("mdbtools never returns on it") << samples + QStringLiteral("/damaged-hang-jet3.mdb") << QStringLiteral("не завершилося за 2 с");
        QTest::newRow("not the legacy schema (Jet 4)") << samples + QStringLiteral("/testUnicodeCompV2003.mdb")
                                                       << QStringLiteral("немає таблиць: works, reason, tabel, data_per, users");
        QTest::newRow("not the legacy schema (Jet 3)") << samples + QStringLiteral("/test2V1997.mdb") << QStringLiteral("(у файлі є: MSP_PROJECTS)");
        const QString empty = m_dir.filePath(QStringLiteral("empty.mdb"));
        writeFile(empty, {});
        QTest::newRow("zero bytes") << empty << QStringLiteral("не є базою даних Access");
        const QString text = m_dir.filePath(QStringLiteral("text.mdb"));
        writeFile(text, "works;reason;tabel\n1;2;3\n");
        QTest::newRow("a text file") << text << QStringLiteral("не є базою даних Access");
        const QString truncated = m_dir.filePath(QStringLiteral("truncated.mdb"));
        writeFile(truncated, legacy.left(legacy.size() / 2 + 1000));
        QTest::newRow("a truncated copy") << truncated << QStringLiteral("пошкоджений");
        // Random bytes over the page that defines `works` (its column names in UTF-16).
        const QString name = QStringLiteral("f_rab");
        const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        QByteArray damaged = legacy;
        for (qsizetype page = 1; page * 4096 < legacy.size(); ++page)
            if (legacy.at(page * 4096) == 0x02 && legacy.mid(page * 4096, 4096).contains(utf16)) {
                QRandomGenerator random{quint32(page)};
                for (qsizetype i = page * 4096; i < (page + 1) * 4096; ++i)
                    damaged[i] = char(random.bounded(256));
            }
        QVERIFY(damaged != legacy);
        const QString randomPages = m_dir.filePath(QStringLiteral("random.mdb"));
        writeFile(randomPages, damaged);
        QTest::newRow("random bytes in a page") << randomPages << QStringLiteral("пошкоджений");
        QTest::newRow("no such file") << m_dir.filePath(QStringLiteral("absent.mdb")) << QStringLiteral("не знайдено");
    }

    // A clear message, exit code 1, no crash, no hang; a missing target is not
    // created and an existing one keeps every byte.
    void damagedFilesChangeNothing()
    {
        REQUIRE_SAMPLES();
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
        ProgramRun run = runZevra({QStringLiteral("import"), file, QStringLiteral("--database"), fresh, QStringLiteral("--timeout"), QStringLiteral("2")}, {dir.path()});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("zevra: ")) && run.err.contains(expected), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("Базу даних Зеври не змінено.")));
        QVERIFY(!run.out.contains(QStringLiteral("Дані перенесено")));
        QVERIFY(!QFileInfo::exists(fresh));

        const QString filled = dir.filePath(QStringLiteral("filled.db"));
        fillTarget(filled);
        const QByteArray before = fileHash(filled);
        run = runZevra({QStringLiteral("import"), file, QStringLiteral("--database"), filled, QStringLiteral("--replace"),
                     QStringLiteral("--timeout"), QStringLiteral("2")},
                    {dir.path()});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QCOMPARE(fileHash(filled), before);
        QCOMPARE(count(filled, QStringLiteral("works")), qint64(1));
    }

    void wrongWordsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file") << QStringList{QStringLiteral("import")} << QStringLiteral("Вкажіть один файл Access");
        QTest::newRow("two files") << QStringList{QStringLiteral("import"), QStringLiteral("a.mdb"), QStringLiteral("b.mdb")}
                                   << QStringLiteral("Вкажіть один файл Access");
        QTest::newRow("zero seconds") << QStringList{QStringLiteral("import"), QStringLiteral("a.mdb"), QStringLiteral("--timeout"), QStringLiteral("0")}
                                      << QStringLiteral("--timeout має бути числом секунд");
        QTest::newRow("an option of another command") << QStringList{QStringLiteral("import"), QStringLiteral("a.mdb"), QStringLiteral("--demo")}
                                                      << QStringLiteral("не приймає --demo");
    }

    void wrongWordsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const ProgramRun run = runZevra(arguments, {dir.path()});
        QCOMPARE(run.code, 2); // none of these is a command line to be read
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("base.db"))));
    }

    // The first start after the old program: base.mdb lies where base.db is looked for.
    void missingDatabaseBesideAnAccessFilePointsToImport()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QString withoutMdb, withMdb, elsewhere;
        try {
            data::Database::open(QStringLiteral("base.db"));
        } catch (const Error &error) {
            withoutMdb = error.message();
        }
        writeFile(dir.filePath(QStringLiteral("base.mdb")), "legacy");
        try {
            data::Database::open(QStringLiteral("base.db"));
        } catch (const Error &error) {
            withMdb = error.message();
        }
        try {
            data::Database::open(QStringLiteral("other.db"));
        } catch (const Error &error) {
            elsewhere = error.message();
        }
        QDir::setCurrent(previous);
        QVERIFY2(withoutMdb.contains(QStringLiteral("zevra init")) && !withoutMdb.contains(QStringLiteral("zevra import")), qPrintable(withoutMdb));
        QVERIFY2(withMdb.contains(QStringLiteral("«zevra import base.mdb»")), qPrintable(withMdb));
        QVERIFY2(elsewhere.contains(QStringLiteral("«zevra import base.mdb --database other.db»")), qPrintable(elsewhere));

        // The program says the same when it meets no database there.
        const ProgramRun run = runZevra({QStringLiteral("user"), QStringLiteral("list")}, {dir.path()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("zevra import base.mdb")), qPrintable(run.err));
    }

    void importIntoAPostgresqlServer()
    {
        REQUIRE_SAMPLES();
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server: run through scripts/test.sh");
        TestDatabase server(TestDatabase::Engine::Postgres, false);
        QTemporaryDir dir;
        const QStringList arguments{QStringLiteral("import"), samples + QStringLiteral("/legacy-base.mdb"), QStringLiteral("--database"), server.location()};
        const ProgramRun run = runZevra(arguments, {dir.path()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), 10);
        QCOMPARE(server.scalar(QStringLiteral("SELECT sum(tabel_hour) FROM tabel")).toInt(), 70);
        const ProgramRun again = runZevra(arguments, {dir.path()});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(QStringLiteral("--replace")));
    }
};

QTEST_GUILESS_MAIN(TestImportCli)
#include "tst_import_cli.moc"
