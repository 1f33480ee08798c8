// `zevra backup` and `zevra restore`: a copy taken while another program keeps
// posting holds a prefix of what that program was told was stored, and putting
// it back gives exactly those rows; what is refused changes nothing.
// zevra-test: both-engines
#include "ClientProcess.h"
#include "RowsAsText.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "base/Platform.h"
#include "data/DailyBackup.h"
#include "data/DatabaseBackup.h"
#include "data/SchemaSteps.h"
#include "data/SchemaUpgrade.h"
#include "data/Transaction.h"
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
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace zevra;
using zevra::test::ClientProcess;
using zevra::test::ProgramRun;
using zevra::test::ProgramStart;
using zevra::test::runZevra;
using zevra::test::TestDatabase;
using zevra::test::databaseHash;
using zevra::test::fileHash;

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

    // The writer posts a day after day for employee 1; returns once 50 are acknowledged.
    static void startPosting(ClientProcess &writer, QList<int> &acknowledged)
    {
        writer.post(QStringLiteral("post-many 1 0 1000000"));
        while (acknowledged.size() < 50) {
            const QString line = writer.next();
            QVERIFY2(line.startsWith(u"ack "), qPrintable(line));
            acknowledged << line.mid(4).toInt();
        }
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
            // Some rows in before the backup starts.
            startPosting(writer, acknowledged);
            if (QTest::currentTestFailed())
                return;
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
        const QString kept = t.isPostgres() ? QDir(t.dir()).filePath(QFileInfo(data::beforeRestoreFileName(t.location(), QDate::currentDate())).fileName())
                                            : data::beforeRestoreFileName(t.location(), QDate::currentDate());
        QVERIFY2(restore.out.contains(QStringLiteral("Попередню базу даних збережено у файлі «%1».").arg(kept)), qPrintable(restore.out));
        const QByteArray keptBytes = bytesOf(kept);
        const ProgramRun again = zevra(t, {QStringLiteral("restore"), kept});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(everyRow(*t.openAnother()), tuesday);
        // The second restore keeps a copy of its own: the first one's stays as it was.
        const QString second = kept + QStringLiteral("-2");
        QVERIFY2(again.out.contains(QStringLiteral("Попередню базу даних збережено у файлі «%1».").arg(second)), qPrintable(again.out));
        QCOMPARE(bytesOf(kept), keptBytes);
        QVERIFY(QFileInfo(second).isFile());
        QCOMPARE(QFileInfo(second).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // A restore while another program posts: each commit it was told of is in
    // the copy the restore kept, or in the restored database (posted after
    // it), or the program was told it failed. None vanishes.
    void restoreWhileAnotherProgramPosts()
    {
        TestDatabase t;
        fill(t);
        const QString monday = QDir(t.dir()).filePath(QStringLiteral("monday.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), monday}).code, 0);

        QList<int> acknowledged;
        ProgramRun restore;
        {
            ClientProcess writer(t.location());
            QCOMPARE(writer.greeting(), QStringLiteral("ready"));
            startPosting(writer, acknowledged);
            if (QTest::currentTestFailed())
                return;
            restore = zevra(t, {QStringLiteral("restore"), monday});
            // A few more after it.
            for (int more = 0; more < 20 && writer.isRunning(); ++more) {
                const QString line = writer.next();
                if (!line.startsWith(u"ack "))
                    break; // told it failed
                acknowledged << line.mid(4).toInt();
            }
            writer.kill();
            for (const QString &line : writer.pending())
                if (line.startsWith(u"ack "))
                    acknowledged << line.mid(4).toInt();
        }
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
        const QString kept = QFileInfo(data::beforeRestoreFileName(t.location(), QDate::currentDate())).fileName();
        QVERIFY2(restore.out.contains(kept), qPrintable(restore.out));
        const auto restored = t.openAnother();
        // The kept copy read back as any backup is: restored into a database of its own.
        TestDatabase keptCopy(t.engine(), false);
        const ProgramRun back = zevra(keptCopy, {QStringLiteral("restore"), QDir(t.dir()).filePath(kept)});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        const QList<int> inKept = writerRows(*keptCopy.openAnother());
        const QList<int> after = writerRows(*restored);
        QVERIFY2(!inKept.isEmpty(), "the kept copy holds none of the writer's rows");
        for (const int day : std::as_const(acknowledged))
            QVERIFY2(inKept.contains(day) || after.contains(day), qPrintable(QStringLiteral("day %1 vanished").arg(day)));
    }

    // A backup killed at any moment over an earlier one: the name holds the
    // earlier copy or the new one, whole.
    void killedBackupLeavesAWholeCopy()
    {
        TestDatabase t;
        fill(t);
        {
            data::Transaction rows(t.db());
            for (int day = 0; day < 4000; ++day)
                t.addAbsence(2, QDate(2000, 1, 1).addDays(day), 1, 8);
            rows.commit();
        }
        const QString copy = QDir(t.dir()).filePath(QStringLiteral("copy.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), copy}).code, 0);
        const QByteArray earlier = bytesOf(copy);
        t.addAbsence(1, QDate(2026, 5, 4), 1, 8);
        const QStringList now = everyRow(t.db());

        int replaced = 0;
        int untouched = 0;
        for (int delay = 0; delay <= 240; delay += 8) {
            QProcess *backup = zevra::test::startZevra({QStringLiteral("backup"), copy, QStringLiteral("--database"), t.location()}, t.dir());
            QVERIFY(backup->waitForStarted());
            // No event loop meanwhile: the process's end is taken by finishZevra.
            QThread::msleep(delay);
            // Only while it runs: a pid of 0 would be this process's group.
            if (const qint64 pid = backup->processId(); pid > 0 && backup->state() == QProcess::Running)
                ::kill(pid_t(pid), SIGKILL);
            zevra::test::finishZevra(backup);
            const QByteArray bytes = bytesOf(copy);
            if (bytes == earlier) {
                ++untouched;
                continue;
            }
            ++replaced;
            // Not the earlier copy: then the new one, whole, which restores to the database as it is.
            TestDatabase other(t.engine(), false);
            const ProgramRun restore = zevra(other, {QStringLiteral("restore"), copy});
            QVERIFY2(restore.code == 0, qPrintable(QStringLiteral("after %1 ms: %2").arg(delay).arg(restore.err)));
            QCOMPARE(everyRow(*other.openAnother()), now);
            // The next round again over the earlier copy.
            QFile back(copy);
            QVERIFY(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
            back.write(earlier);
        }
        // The moments swept reach from before the copy took its name to after.
        QVERIFY2(replaced > 0, "no backup got to its end");
        QVERIFY2(untouched > 0, "every backup got to its end");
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
        QTest::newRow("backup onto the database") << "backup" << "@" << QByteArray() << "це файл відкритої бази даних";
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
        const QByteArray bytes = t.isPostgres() ? QByteArray() : databaseHash(t.location());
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
            QCOMPARE(databaseHash(t.location()), bytes);
            QVERIFY(!QFileInfo::exists(data::beforeRestoreFileName(t.location(), QDate::currentDate())));
        }
    }

    // A file is a backup only if this program opens and upgrades it, tried on
    // a copy first: one that merely has a table called users is refused, and
    // every later restore still works.
    void backupThatCannotBeOpenedIsRefused()
    {
        TestDatabase t;
        if (t.isPostgres())
            QSKIP("a server's backup is a dump, checked by pg_restore");
        fill(t);
        const QString foreign = QDir(t.dir()).filePath(QStringLiteral("users.db"));
        {
            auto other = data::Database::open(foreign, data::Database::OpenMode::CreateFile);
            other->exec(QStringLiteral("CREATE TABLE users (name TEXT)"));
        }
        const QStringList before = everyRow(t.db());
        const QByteArray bytes = databaseHash(t.location());
        const ProgramRun run = zevra(t, {QStringLiteral("restore"), foreign});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("не відновлено")) && run.err.contains(QStringLiteral("Базу даних не змінено")), qPrintable(run.err));
        QCOMPARE(databaseHash(t.location()), bytes);
        QVERIFY(!QFileInfo::exists(data::beforeRestoreFileName(t.location(), QDate::currentDate())));
        QCOMPARE(QDir(t.dir()).entryList({QStringLiteral(".*restore-*")}, QDir::AllEntries | QDir::Hidden), QStringList());

        const QString good = QDir(t.dir()).filePath(QStringLiteral("good.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), good}).code, 0);
        const ProgramRun restore = zevra(t, {QStringLiteral("restore"), good});
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
        QCOMPARE(everyRow(*t.openAnother()), before);
    }

    // A database SQLite cannot read is what a restore is for: it is kept byte
    // for byte, replaced, and the message says it was damaged. Onto no
    // database at all, the restored file is its owner's alone, whatever the umask.
    void restoreOverWhatIsThere_data()
    {
        QTest::addColumn<QString>("there");
        QTest::newRow("a damaged database") << "damaged";
        QTest::newRow("no database") << "none";
    }
    void restoreOverWhatIsThere()
    {
        QFETCH(QString, there);
        TestDatabase t;
        if (t.isPostgres())
            QSKIP("a server's database is no file");
        fill(t);
        const QString good = QDir(t.dir()).filePath(QStringLiteral("good.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), good}).code, 0);
        const QStringList before = everyRow(t.db());
        const QString database = there == u"none" ? QDir(t.dir()).filePath(QStringLiteral("fresh.db")) : t.location();
        if (there == u"damaged") {
            // The damage in the file itself, not under newer pages in its write-ahead log.
            t.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            QFile file(database);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(100, 'x'));
        }
        const QByteArray damaged = bytesOf(database);

        const mode_t umask = ::umask(0);
        const ProgramRun run = runZevra({QStringLiteral("restore"), good, QStringLiteral("--database"), database}, ProgramStart{t.dir(), {}, {}});
        ::umask(umask);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString kept = data::beforeRestoreFileName(database, QDate::currentDate());
        if (there == u"damaged") {
            QVERIFY2(run.out.startsWith(QStringLiteral("Попередня база даних була пошкоджена (SQLite: ")), qPrintable(run.out));
            QVERIFY2(run.out.contains(QStringLiteral("її збережено як є у файлі «%1».").arg(kept)), qPrintable(run.out));
            QCOMPARE(bytesOf(kept), damaged);
        } else {
            QVERIFY(!QFileInfo::exists(kept));
        }
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(database).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(everyRow(*data::Database::open(database)), before);
    }

    // Commits that are still in the write-ahead log alone, not yet in the file,
    // are in the backup; the backup is one file (no log beside it, in the
    // rollback journal's format); a restore puts back the backup's rows and
    // keeps every row committed since in its copy of the database it replaces.
    void walOnlyCommitsAreBackedUpAndKept()
    {
        TestDatabase t;
        if (t.isPostgres())
            QSKIP("a server's database is no file");
        if (data::Database::journalModeFor(platform::fileSystemKind(t.location())) != u"wal")
            QSKIP("the test folder is on a network file system");
        fill(t);
        t.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        t.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        t.addAbsence(1, QDate(2026, 3, 3), 1, 8);
        t.addAbsence(1, QDate(2026, 3, 4), 1, 8);
        const QStringList backedUp = everyRow(t.db());
        // The file alone, without its log, lacks the last two absences.
        const QString fileAlone = QDir(t.dir()).filePath(QStringLiteral("file-alone.db"));
        QVERIFY(QFile::copy(t.location(), fileAlone));
        {
            QSqlQuery absences = data::Database::open(fileAlone)->exec(QStringLiteral("SELECT count(*) FROM tabel"));
            QVERIFY(absences.next());
            QCOMPARE(absences.value(0).toInt(), 1);
        }
        QVERIFY(QFileInfo(t.location() + QStringLiteral("-wal")).size() > 0);

        const QString copy = QDir(t.dir()).filePath(QStringLiteral("wal.backup"));
        ProgramRun run = zevra(t, {QStringLiteral("backup"), copy});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-wal")) && !QFileInfo::exists(copy + QStringLiteral("-shm")));
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        QCOMPARE(copyFile.read(20).mid(18, 2), QByteArray("\x01\x01", 2)); // the rollback journal's format
        copyFile.close();
        QCOMPARE(everyRow(*data::Database::open(copy)), backedUp);

        // Posted after the backup, in the log alone too.
        t.addAbsence(2, QDate(2026, 3, 5), 1, 4);
        const QStringList beforeRestore = everyRow(t.db());
        run = zevra(t, {QStringLiteral("restore"), copy});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(everyRow(t.db()), backedUp);
        QCOMPARE(everyRow(*t.openAnother()), backedUp);
        const QString kept = data::beforeRestoreFileName(t.location(), QDate::currentDate());
        QCOMPARE(everyRow(*data::Database::open(kept)), beforeRestore);
    }

    // A restore never leaves another database's write-ahead log beside the
    // file it puts back, which SQLite would read into it: a damaged database's
    // log goes with its kept copy, and a log without its database refuses the restore.
    void restoreLeavesNoStaleLog()
    {
        TestDatabase t;
        if (t.isPostgres())
            QSKIP("a server's database is no file");
        fill(t);
        const QString good = QDir(t.dir()).filePath(QStringLiteral("good.backup"));
        QCOMPARE(zevra(t, {QStringLiteral("backup"), good}).code, 0);
        const QStringList restored = everyRow(t.db());

        // A log of committed pages of another moment of a database at that place.
        const QString database = QDir(t.dir()).filePath(QStringLiteral("other.db"));
        const QString log = database + QStringLiteral("-wal");
        const QString staleLog = QDir(t.dir()).filePath(QStringLiteral("stale-log"));
        QVERIFY(QFile::copy(good, database));
        {
            const auto db = data::Database::open(database);
            db->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            db->exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            db->exec(QStringLiteral("DELETE FROM tabel"));
            db->exec(QStringLiteral("DELETE FROM works WHERE tab_N = 2"));
            QVERIFY(QFile::copy(log, staleLog));
        }
        QVERIFY(!QFileInfo::exists(log));

        // No database, its log there: refused, nothing made.
        QVERIFY(QFile::remove(database));
        QVERIFY(QFile::copy(staleLog, log));
        ProgramRun run = runZevra({QStringLiteral("restore"), good, QStringLiteral("--database"), database}, ProgramStart{t.dir(), {}, {}});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Поруч лежить журнал «%1»").arg(log)), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(database));

        // A damaged database with its log: restored, the log kept beside the damaged copy.
        {
            QFile damaged(database);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(8192, 'x'));
        }
        run = runZevra({QStringLiteral("restore"), good, QStringLiteral("--database"), database}, ProgramStart{t.dir(), {}, {}});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(QStringLiteral("Попередня база даних була пошкоджена")), qPrintable(run.out));
        const QString kept = data::beforeRestoreFileName(database, QDate::currentDate());
        QVERIFY(!QFileInfo::exists(log));
        QCOMPARE(fileHash(kept + QStringLiteral("-wal")), fileHash(staleLog));
        const auto db = data::Database::open(database);
        QSqlQuery check = db->exec(QStringLiteral("PRAGMA quick_check"));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        QCOMPARE(everyRow(*db), restored);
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
