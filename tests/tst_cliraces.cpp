// Two programs creating one new database at once, a creation cut short, a
// journal left without its database: one database wins whole, the other
// program says so and touches it not; nothing half-made or stray stays behind.
#include "ZevraProgram.h"

#include "auth/LoginCheck.h"
#include "data/Database.h"
#include "data/QueryObject.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace zevra;
using zevra::test::fileHash;
using zevra::test::ProgramRun;
using zevra::test::finishZevra;
using zevra::test::startZevra;

namespace {

const QString legacy = QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb");
// What the program that lost says: that the database is there, either as it
// links its own into place or, coming later, as it opens the winner's.
bool saysItExists(const QString &err)
{
    return err.contains(QStringLiteral("уже існує (її щойно створила інша програма або вона вже була): її не змінено."))
           || err.contains(QStringLiteral("уже містить таблиці Зевра: її не буде перезаписано."))
           || err.contains(QStringLiteral("уже містить дані"));
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool logsIn(const QString &file, const QString &name, const QString &password)
{
    auto db = data::Database::open(file);
    data::QueryObject q(db.get());
    return auth::checkLogin(q, name, password);
}

int rows(const QString &file, const QString &table)
{
    auto db = data::Database::open(file);
    QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestCliRaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoCreateOneDatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("init --demo") << QStringList{QStringLiteral("init"), QStringLiteral("--demo")};
        QTest::newRow("import into a new file") << QStringList{QStringLiteral("import"), legacy};
    }
    // 20 rounds of two programs at once on one new file: exactly one says it
    // made the database, the other that it exists; the file is the winner's,
    // whole, and (init --demo) opens with the password the winner printed.
    void twoCreateOneDatabase()
    {
        QFETCH(QStringList, arguments);
        if (arguments.first() == u"import" && !QFileInfo::exists(legacy))
            QSKIP("the Access sample files are not there");
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("base.db"));
            QProcess *a = startZevra(arguments, dir.path());
            QProcess *b = startZevra(arguments, dir.path());
            const ProgramRun first = finishZevra(a);
            const ProgramRun second = finishZevra(b);
            QCOMPARE(first.status, QProcess::NormalExit);
            QCOMPARE(second.status, QProcess::NormalExit);
            QVERIFY2(first.code + second.code == 1, qPrintable(first.err + second.err));
            const ProgramRun &winner = first.code == 0 ? first : second;
            const ProgramRun &loser = first.code == 0 ? second : first;
            QVERIFY2(saysItExists(loser.err), qPrintable(loser.err));
            QVERIFY(!loser.out.contains(QStringLiteral("Пароль:")));
            QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("base.db")});
            if (arguments.first() == u"init") {
                const QString password = winner.out.section(QStringLiteral("Пароль: "), 1).section(u'\n', 0, 0).trimmed();
                QVERIFY2(!password.isEmpty(), qPrintable(winner.out));
                QVERIFY(logsIn(file, QStringLiteral("admin"), password));
                QVERIFY(rows(file, QStringLiteral("tabel")) > 100);
            } else {
                QVERIFY2(winner.out.contains(QStringLiteral("Дані перенесено.")), qPrintable(winner.out));
                QCOMPARE(rows(file, QStringLiteral("works")), 5);
                QCOMPARE(rows(file, QStringLiteral("tabel")), 10);
            }
        }
    }

    // A journal without its database would roll a new one back into nothing:
    // init and import refuse the path and leave the journal be.
    void orphanJournalIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("init") << QStringList{QStringLiteral("init")};
        QTest::newRow("init --demo") << QStringList{QStringLiteral("init"), QStringLiteral("--demo")};
        QTest::newRow("import") << QStringList{QStringLiteral("import"), legacy};
    }
    void orphanJournalIsRefused()
    {
        QFETCH(QStringList, arguments);
        if (arguments.first() == u"import" && !QFileInfo::exists(legacy))
            QSKIP("the Access sample files are not there");
        QTemporaryDir dir;
        const QString journal = dir.filePath(QStringLiteral("base.db-journal"));
        {
            QFile file(journal);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(1016, '\x01'));
        }
        const QByteArray before = fileHash(journal);
        const ProgramRun run = finishZevra(startZevra(arguments, dir.path()));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("zevra: Поруч лежить журнал «%1», а бази даних «base.db» немає.").arg(QStringLiteral("base.db-journal"))),
                 qPrintable(run.err));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("base.db-journal")});
        QCOMPARE(fileHash(journal), before);
    }

    // A creation that fails part way (the file size limit stands in for a
    // full disk) or is killed leaves no base.db and no base.db-journal; the
    // next init there makes a sound database.
    void creationCutShortLeavesNothing_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("fails") << false;
        QTest::newRow("killed") << true;
    }
    void creationCutShortLeavesNothing()
    {
        QFETCH(bool, killed);
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        if (killed) {
            process.start(zevra::test::zevraProgram(), {QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"),
                                                        QStringLiteral("20000"), QStringLiteral("--absences"), QStringLiteral("5000000")});
            QVERIFY(process.waitForStarted());
            // Until its work is on disk under the name it builds it under (with no
            // journal: nobody else has that file, and a failure removes it).
            const auto building = [&] {
                const QStringList files = filesIn(dir.path());
                return files.size() == 1 && QFileInfo(dir.filePath(files.first())).size() > (1 << 20);
            };
            QTRY_VERIFY_WITH_TIMEOUT(building(), 60000);
            process.kill();
            QVERIFY(process.waitForFinished());
        } else {
            process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 256; exec \"$0\" init --demo --employees 2000"),
                                                      zevra::test::zevraProgram()});
            QVERIFY(process.waitForFinished(120000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 1);
            const QString err = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(err.startsWith(QStringLiteral("zevra: ")), qPrintable(err));
            QCOMPARE(filesIn(dir.path()), QStringList());
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("base.db"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("base.db-journal"))));
        const ProgramRun again = finishZevra(startZevra({QStringLiteral("init")}, dir.path()));
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(rows(dir.filePath(QStringLiteral("base.db")), QStringLiteral("works")), 0);
    }

    // The database and the copy an upgrade makes hold the password hashes:
    // their owner's alone, whatever the umask.
    void filesAreTheOwnersAlone()
    {
        QTemporaryDir dir;
        const mode_t umask = ::umask(0);
        const auto restore = qScopeGuard([&] { ::umask(umask); });
        const ProgramRun init = finishZevra(startZevra({QStringLiteral("init"), QStringLiteral("--demo")}, dir.path()));
        QVERIFY2(init.code == 0, qPrintable(init.err));
        auto mode = [](const QString &path) {
            struct stat info{};
            ::stat(QFile::encodeName(path).constData(), &info);
            return info.st_mode & 0777;
        };
        QCOMPARE(mode(dir.filePath(QStringLiteral("base.db"))), mode_t(0600));

        // A file shared with a group keeps its own mode; its backup is the owner's.
        const QString old = dir.filePath(QStringLiteral("old.db"));
        {
            // The first version's tables, as a program before versions made them.
            auto db = data::Database::open(old, data::Database::OpenMode::CreateFile);
            for (const QString &statement : data::Schema::firstVersionStatements(true))
                db->exec(statement);
        }
        QVERIFY(::chmod(QFile::encodeName(old).constData(), 0664) == 0);
        const ProgramRun upgrade = finishZevra(startZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), old}, dir.path()));
        QVERIFY2(upgrade.code == 0, qPrintable(upgrade.err));
        QCOMPARE(mode(old), mode_t(0664));
        QCOMPARE(mode(old + QStringLiteral(".v1.bak")), mode_t(0600));
    }

    // An init on another program's SQLite file leaves it as it was.
    void anotherProgramsFileIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.db"));
        {
            auto db = data::Database::open(file, data::Database::OpenMode::CreateFile);
            db->exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
            db->exec(QStringLiteral("INSERT INTO notes VALUES ('мої нотатки')"));
        }
        const QByteArray before = fileHash(file);
        const ProgramRun run = finishZevra(startZevra({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--database"), file}, dir.path()));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("— база даних іншої програми (у ній інші таблиці), тож Зевра її не змінює.")), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("Пароль:")));
        QCOMPARE(fileHash(file), before);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("notes.db")});
    }
};

QTEST_GUILESS_MAIN(TestCliRaces)
#include "tst_cliraces.moc"
