// `zevra backup` and `zevra restore`: a copy taken while another program keeps
// posting holds a prefix of what that program was told was stored, and putting
// it back gives exactly those rows; what is refused changes nothing.
// zevra-test: both-engines
#include "ClientProcess.h"
#include "RowsAsText.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "data/DailyBackup.h"
#include "data/DatabaseBackup.h"
#include "data/SchemaSteps.h"
#include "data/SchemaUpgrade.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QTemporaryDir>
#include <QtTest>

using namespace zevra;
using zevra::test::ClientProcess;
using zevra::test::ProgramRun;
using zevra::test::ProgramStart;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

// Row N of the writer is its absence on day N after 1 January 2000.
QList<int> writerRows(data::Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT tabel_data FROM tabel WHERE tabel_tab_N = 1 ORDER BY tabel_data"));
    QList<int> rows;
    while (q.next())
        rows << int(QDate(2000, 1, 1).daysTo(q.value(0).toDateTime().date()));
    return rows;
}

// Every row of the tables a clerk fills, as text; `except` leaves some of the absences out.
QStringList everyRow(data::Database &db, const QString &except = QStringLiteral("1 = 0"))
{
    QStringList rows;
    for (const QString &table : {QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"), QStringLiteral("users")}) {
        const QString where = table == u"tabel" ? QStringLiteral(" WHERE NOT (%1)").arg(except) : QString();
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1%2").arg(table, where));
        rows += zevra::test::rowsAsText(q, table);
    }
    return rows;
}

const QString writersRows = QStringLiteral("tabel_tab_N = 1");

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private:
    static ProgramRun zevra(const TestDatabase &t, QStringList arguments)
    {
        arguments << QStringLiteral("--database") << t.location();
        return runZevra(arguments, ProgramStart{t.dir(), {}, {}});
    }

    // A backup this program did not make: for a database it will not open itself.
    static void dumpWithTheEnginesTool(const TestDatabase &t, const QString &copy)
    {
        QProcess dump;
        if (t.isPostgres())
            dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + copy,
                                                   QStringLiteral("--dbname=") + t.location()});
        else
            dump.start(QStringLiteral("sqlite3"), {t.location(), QStringLiteral(".backup '%1'").arg(copy)});
        QVERIFY(dump.waitForFinished(60000));
        QVERIFY2(dump.exitCode() == 0, dump.readAllStandardError().constData());
    }

    static void fill(TestDatabase &t)
    {
        t.addEmployee(1, QStringLiteral("Шевченко"));
        t.addEmployee(2, QStringLiteral("Франко"), QStringLiteral("Іван"), QStringLiteral("Якович"));
        t.addReason(1, QStringLiteral("Відпустка"));
        t.addReason(2, QStringLiteral("Хвороба"));
        t.addAbsence(2, QDate(2026, 3, 2), 2, 8);
        t.addUser(QStringLiteral("admin"), QStringLiteral("пароль"));
    }

private Q_SLOTS:
    void init() { ZEVRA_SKIP_WITHOUT_SERVER(); }

    // The copy is a moment of the database: every row acknowledged before it
    // began is there, nothing after a gap, nothing never posted.
    void backupWhileAnotherProgramPosts()
    {
        TestDatabase t;
        fill(t);
        const QString copy = QDir(t.dir()).filePath(QStringLiteral("copy.backup"));

        QList<int> acknowledged;
        {
            ClientProcess writer(t.location());
            QCOMPARE(writer.greeting(), QStringLiteral("ready"));
            writer.post(QStringLiteral("post-many 1 0 1000000"));
            // Some rows in before the backup starts.
            while (acknowledged.size() < 50) {
                const QString line = writer.next();
                QVERIFY2(line.startsWith(u"ack "), qPrintable(line));
                acknowledged << line.mid(4).toInt();
            }
            const int beforeBackup = acknowledged.size();
            const ProgramRun backup = zevra(t, {QStringLiteral("backup"), copy});
            QVERIFY2(backup.code == 0, qPrintable(backup.err));
            QVERIFY2(writer.isRunning(), "the writer stopped during the backup");
            writer.kill();
            for (const QString &line : writer.pending())
                acknowledged << line.mid(4).toInt();
            QVERIFY2(acknowledged.size() > beforeBackup, "the writer posted nothing while the backup ran");
        }
        // Only its owner may read a copy of every employee's absences.
        QCOMPARE(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        const QStringList others = everyRow(t.db(), writersRows);

        const ProgramRun restore = zevra(t, {QStringLiteral("restore"), copy});
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
        const auto db = t.openAnother();
        const QList<int> restored = writerRows(*db);
        QVERIFY2(restored.size() >= 50, qPrintable(QString::number(restored.size())));
        // A prefix: 0, 1, ... k-1; at most one row beyond the last acknowledged (committed, not yet answered).
        for (int i = 0; i < restored.size(); ++i)
            QCOMPARE(restored[i], i);
        QVERIFY(restored.size() <= acknowledged.size() + 1);
        QCOMPARE(everyRow(*db, writersRows), others);

        if (!t.isPostgres()) {
            // The very rows of the copy, which SQLite finds sound.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            file.setDatabaseName(copy);
            QVERIFY(file.open());
            QSqlQuery check(file);
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(check.exec(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")) && check.next());
            QCOMPARE(check.value(0).toInt(), restored.size());
            check = QSqlQuery();
            file.close();
            file = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        }
    }

    // Restoring keeps the database as it was, and a backup of an older version comes back upgraded.
    void restoreKeepsTheCurrentDatabase()
    {
        TestDatabase t;
        fill(t);
        const QString copy = QDir(t.dir()).filePath(QStringLiteral("monday.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), copy}).code, 0);
        const QStringList monday = everyRow(t.db());
        t.addAbsence(1, QDate(2026, 3, 3), 1, 4);
        const QStringList tuesday = everyRow(t.db());

        const ProgramRun restore = zevra(t, {QStringLiteral("restore"), copy});
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
        QCOMPARE(everyRow(*t.openAnother()), monday);

        // What the restore replaced is a backup in its own right.
        const QString kept = t.isPostgres() ? QDir(t.dir()).filePath(QFileInfo(data::beforeRestoreFileName(t.location())).fileName())
                                            : data::beforeRestoreFileName(t.location());
        QVERIFY2(restore.out.contains(QFileInfo(kept).fileName()), qPrintable(restore.out));
        QCOMPARE(zevra(t, {QStringLiteral("restore"), kept}).code, 0);
        QCOMPARE(everyRow(*t.openAnother()), tuesday);
    }

    void olderBackupIsUpgraded()
    {
        TestDatabase t;
        fill(t);
        // A database as the program made them before it recorded versions: the first version's script alone.
        TestDatabase old(t.engine(), false);
        for (const QString &statement : data::Schema::firstVersionStatements(!old.isPostgres()))
            old.exec(statement);
        old.addEmployee(7, QStringLiteral("Коваль"));
        const QString copy = QDir(t.dir()).filePath(QStringLiteral("old.backup"));
        dumpWithTheEnginesTool(old, copy);

        const ProgramRun restore = zevra(t, {QStringLiteral("restore"), copy});
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
        QVERIFY2(restore.out.contains(QStringLiteral("до версії %1").arg(data::newestSchemaVersion())), qPrintable(restore.out));
        const auto db = t.openAnother();
        QCOMPARE(data::SchemaUpgrade::storedVersion(*db), data::newestSchemaVersion());
        QSqlQuery works = db->exec(QStringLiteral("SELECT f_rab FROM works"));
        QVERIFY(works.next());
        QCOMPARE(works.value(0).toString(), QStringLiteral("Коваль"));
        QVERIFY(!works.next());
    }

    // Each refusal says why and leaves the database as it was.
    void refusedChangesNothing_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("file");   // in the test's folder; "@" is the database itself
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup onto the database") << "backup" << "@" << QByteArray() << "сам файл бази даних";
        QTest::newRow("restore a missing file") << "restore" << "none.backup" << QByteArray() << "не знайдено";
        QTest::newRow("restore a text file") << "restore" << "notes.txt" << QByteArray("просто текст\n") << "не відновлено";
        QTest::newRow("restore the database onto itself") << "restore" << "@" << QByteArray() << "не відновлено";
        QTest::newRow("restore with two files") << "restore" << "a b" << QByteArray() << "один файл";
    }
    void refusedChangesNothing()
    {
        QFETCH(QString, verb);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestDatabase t;
        fill(t);
        if (file == u"@" && t.isPostgres())
            QSKIP("a server's database is no file");
        const QStringList before = everyRow(t.db());
        const QByteArray bytes = t.isPostgres() ? QByteArray() : bytesOf(t.location());
        QStringList arguments{verb};
        for (const QString &name : file.split(u' ')) {
            const QString path = name == u"@" ? t.location() : QDir(t.dir()).filePath(name);
            if (!content.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
            arguments << path;
        }
        const ProgramRun run = zevra(t, arguments);
        QCOMPARE(run.code, file.contains(u' ') ? 2 : 1); // two files are a command line misread
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(everyRow(*t.openAnother()), before);
        if (!t.isPostgres()) {
            QCOMPARE(bytesOf(t.location()), bytes);
            QVERIFY(!QFileInfo::exists(data::beforeRestoreFileName(t.location())));
        }
    }

    // A copy made by a newer program is refused, the database as it was.
    void newerBackupIsRefused()
    {
        TestDatabase t;
        fill(t);
        TestDatabase newer(t.engine());
        fill(newer);
        newer.addAbsence(1, QDate(2026, 4, 1), 1, 2);
        if (newer.isPostgres())
            newer.exec(QStringLiteral("UPDATE zevra_schema SET version = ?"), {data::newestSchemaVersion() + 1});
        else
            newer.exec(QStringLiteral("PRAGMA user_version = %1").arg(data::newestSchemaVersion() + 1));
        const QString copy = QDir(t.dir()).filePath(QStringLiteral("newer.backup"));
        // This program cannot open the newer database, so the engine's own tool copies it.
        dumpWithTheEnginesTool(newer, copy);
        const QStringList before = everyRow(t.db());
        const ProgramRun run = zevra(t, {QStringLiteral("restore"), copy});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("новіша версія")), qPrintable(run.err));
        QCOMPARE(everyRow(*t.openAnother()), before);
    }

    // Without pg_dump a server's backup says what to install; a file's needs nothing.
    void withoutTheServerTools()
    {
        TestDatabase t;
        fill(t);
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        const ProgramRun run = zevra(t, {QStringLiteral("backup"), QDir(t.dir()).filePath(QStringLiteral("x.backup"))});
        qputenv("PATH", path);
        if (t.isPostgres()) {
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.contains(QStringLiteral("pg_dump")) && run.err.contains(QStringLiteral("postgresql-client")), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(QDir(t.dir()).filePath(QStringLiteral("x.backup"))));
        } else {
            QVERIFY2(run.code == 0, qPrintable(run.err));
        }
    }

    // One copy a day in base.db.backups/, the last ten kept, each its owner's only.
    void dailyCopiesKeepTheLastTen()
    {
        if (TestDatabase::engineFromEnvironment() == TestDatabase::Engine::Postgres)
            QSKIP("daily copies are of a SQLite file");
        TestDatabase t;
        fill(t);
        const data::DailyBackup daily(t.location());
        const QDate first(2026, 12, 1);
        QVERIFY(daily.isDue(first));
        for (int day = 0; day < 12; ++day)
            daily.make(first.addDays(day));
        QVERIFY(!daily.isDue(first.addDays(11)));
        const QStringList copies = daily.copies();
        QCOMPARE(copies.size(), data::DailyBackup::kept);
        QCOMPARE(copies.first(), daily.fileFor(first.addDays(2)));
        QCOMPARE(copies.last(), daily.fileFor(first.addDays(11)));
        QCOMPARE(QFileInfo(daily.folder()).absolutePath(), QFileInfo(t.location()).absolutePath());
        QCOMPARE(QFileInfo(copies.last()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(QFileInfo(daily.folder()).permissions() & (QFile::ExeGroup | QFile::ExeOther), QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
