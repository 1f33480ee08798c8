// A program killed at any moment while it posts absences loses nothing it
// acknowledged and leaves a sound file: synchronous FULL, in the write-ahead
// log on a local disk and in the rollback journal on a network share (which
// WAL cannot be kept on).
#include "ClientProcess.h"
#include "TestDatabase.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/NewDatabaseFile.h"
#include "data/Transaction.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QSet>
#include <QtTest>

using namespace zevra;
using zevra::test::ClientProcess;
using zevra::test::TestDatabase;

class TestCrashSafety : public QObject
{
    Q_OBJECT

private:
    static QString pragma(data::Database &db, const QString &name)
    {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA ") + name);
        return q.next() ? q.value(0).toString() : QString();
    }

private Q_SLOTS:
    void journalAndSyncSettings()
    {
        TestDatabase t(TestDatabase::Engine::Sqlite);
        const QString mode = data::Database::journalModeFor(platform::fileSystemKind(t.location()));
        QCOMPARE(pragma(t.db(), QStringLiteral("journal_mode")), mode);
        QCOMPARE(pragma(t.db(), QStringLiteral("synchronous")), QStringLiteral("2")); // FULL
        QCOMPARE(pragma(t.db(), QStringLiteral("busy_timeout")), QString::number(data::Database::busyTimeoutMs));
        QCOMPARE(pragma(t.db(), QStringLiteral("foreign_keys")), QStringLiteral("1"));

        // A file some other tool left in the other mode gets the one its file system wants.
        const QString path = t.dir() + QStringLiteral("/other.db");
        {
            auto other = data::Database::open(path, data::Database::OpenMode::CreateFile);
            other->exec(QStringLiteral("CREATE TABLE x (a)"));
            other->exec(QStringLiteral("PRAGMA journal_mode = %1").arg(mode == u"wal" ? QStringLiteral("DELETE") : QStringLiteral("WAL")));
            QVERIFY(pragma(*other, QStringLiteral("journal_mode")) != mode);
        }
        auto again = data::Database::open(path);
        QCOMPARE(pragma(*again, QStringLiteral("journal_mode")), mode);
    }

    // The write-ahead log on a local disk; the rollback journal wherever
    // processes of other machines share the file, whose locks and memory the
    // log's index cannot span. By the type number statfs() gives.
    void journalModeByFileSystem_data()
    {
        QTest::addColumn<qint64>("statfsType");
        QTest::addColumn<QString>("mode");
        QTest::newRow("ext4") << qint64(0xEF53) << "wal";
        QTest::newRow("xfs") << qint64(0x58465342) << "wal";
        QTest::newRow("btrfs") << qint64(0x9123683E) << "wal";
        QTest::newRow("tmpfs") << qint64(0x01021994) << "wal";
        QTest::newRow("overlayfs") << qint64(0x794C7630) << "wal";
        QTest::newRow("zfs") << qint64(0x2FC12FC1) << "wal";
        QTest::newRow("NFS") << qint64(0x6969) << "delete";
        QTest::newRow("SMB") << qint64(0x517B) << "delete";
        QTest::newRow("CIFS") << qint64(0xFF534D42) << "delete";
        QTest::newRow("SMB2") << qint64(0xFE534D42) << "delete";
        QTest::newRow("sshfs (FUSE)") << qint64(0x65735546) << "delete";
        QTest::newRow("9p") << qint64(0x01021997) << "delete";
        QTest::newRow("Ceph") << qint64(0x00C36400) << "delete";
        QTest::newRow("AFS") << qint64(0x5346414F) << "delete";
        QTest::newRow("GFS2") << qint64(0x01161970) << "delete";
        // statfs's f_type is signed on some systems: the magic sign-extended.
        QTest::newRow("CIFS, sign-extended") << qint64(int(0xFF534D42)) << "delete";
    }
    void journalModeByFileSystem()
    {
        QFETCH(qint64, statfsType);
        QFETCH(QString, mode);
        QCOMPARE(data::Database::journalModeFor(platform::fileSystemKindOfType(statfsType)), mode);
    }

    // A new file built apart fills with no journal and no syncs, its references
    // checked once when it is full: a row referring to none fails the creation
    // and leaves nothing; a sound one opens with the usual settings.
    void aNewFileChecksItsReferencesWhenFull_data()
    {
        QTest::addColumn<bool>("orphan");
        QTest::newRow("sound") << false;
        QTest::newRow("an absence of no employee") << true;
    }
    void aNewFileChecksItsReferencesWhenFull()
    {
        QFETCH(bool, orphan);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base.db"));
        const auto fill = [&](data::Database &db) {
            QCOMPARE(pragma(db, QStringLiteral("journal_mode")), QStringLiteral("off"));
            QCOMPARE(pragma(db, QStringLiteral("synchronous")), QStringLiteral("0"));
            QCOMPARE(pragma(db, QStringLiteral("foreign_keys")), QStringLiteral("0"));
            data::Transaction transaction(db);
            db.createSchema();
            db.exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (1, 'Шевченко')"));
            db.exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (1, 'Лікарняний')"));
            db.exec(QStringLiteral("INSERT INTO tabel VALUES (?, '2026-12-01', 1, 8)"), {orphan ? 2 : 1});
            transaction.commit();
        };
        if (orphan) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, data::buildNewDatabase(path, fill, data::ReferenceCheck::OnceWhole));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        data::buildNewDatabase(path, fill, data::ReferenceCheck::OnceWhole);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("base.db")});
        auto db = data::Database::open(path);
        QCOMPARE(pragma(*db, QStringLiteral("journal_mode")), data::Database::journalModeFor(platform::fileSystemKind(path)));
        QCOMPARE(pragma(*db, QStringLiteral("foreign_keys")), QStringLiteral("1"));
        QSqlQuery absences = db->exec(QStringLiteral("SELECT count(*) FROM tabel"));
        QVERIFY(absences.next());
        QCOMPARE(absences.value(0).toInt(), 1);
    }

    void killedWhilePosting()
    {
        TestDatabase t(TestDatabase::Engine::Sqlite);
        t.addEmployee(1, QStringLiteral("Шевченко"));
        t.addReason(1, QStringLiteral("Відпустка"));
        const QString location = t.location();

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator random(seed);
        const int rounds = 25;
        const int perRound = 100000; // far more than a round gets through
        QSet<int> acknowledged;
        QList<int> lastAck;
        int hotJournals = 0;
        for (int round = 0; round < rounds; ++round) {
            ClientProcess client(location);
            QCOMPARE(client.greeting(), QStringLiteral("ready"));
            client.post(QStringLiteral("post-many 1 %1 %2").arg(round * perRound).arg(perRound));
            // Anywhere from before the first post to well into the run.
            QTest::qSleep(int(random.bounded(400)));
            client.kill();
            if (QFile::exists(location + QStringLiteral("-journal")))
                ++hotJournals;
            int last = -1;
            for (const QString &line : client.pending()) {
                QVERIFY2(line.startsWith(u"ack "), qPrintable(line));
                last = line.mid(4).toInt();
                acknowledged.insert(last);
            }
            lastAck << last;
        }
        qInfo("%d rows acknowledged; %d of %d kills left a journal to roll back", int(acknowledged.size()), hotJournals, rounds);
        QVERIFY2(acknowledged.size() > rounds, "the client was killed before it posted anything, every time");

        // Opening rolls back what a killed program left half-written.
        auto db = data::Database::open(location);
        QCOMPARE(pragma(*db, QStringLiteral("integrity_check")), QStringLiteral("ok"));
        QCOMPARE(pragma(*db, QStringLiteral("foreign_key_check")), QString());

        QSqlQuery q = db->exec(QStringLiteral("SELECT tabel_data, count(*), min(tabel_hour) FROM tabel GROUP BY tabel_data"));
        QSet<int> present;
        while (q.next()) {
            const int n = int(QDate(2000, 1, 1).daysTo(QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"))));
            QVERIFY2(q.value(1).toInt() == 1, qPrintable(QStringLiteral("row %1 is there %2 times").arg(n).arg(q.value(1).toInt())));
            QCOMPARE(q.value(2).toInt(), n % 25);
            present.insert(n);
        }
        for (int n : std::as_const(acknowledged))
            QVERIFY2(present.contains(n), qPrintable(QStringLiteral("acknowledged row %1 is lost").arg(n)));
        // Beyond the acknowledged rows, at most the one each round was posting when it died.
        for (int n : std::as_const(present)) {
            if (acknowledged.contains(n))
                continue;
            const int round = n / perRound;
            const int expected = lastAck[round] < 0 ? round * perRound : lastAck[round] + 1;
            QVERIFY2(n == expected, qPrintable(QStringLiteral("row %1 was never posted").arg(n)));
        }

        // The file takes new rows afterwards.
        auto client = std::make_unique<ClientProcess>(location);
        client->post(QStringLiteral("post-many 1 %1 3").arg(rounds * perRound));
        QCOMPARE(client->next(), QStringLiteral("ack %1").arg(rounds * perRound));
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
