// Schema versions: an older database is upgraded step by step and keeps every
// row; a newer one is refused untouched; two programs upgrade one database once.
// zevra-test: both-engines
#include "RowsAsText.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/SchemaSteps.h"
#include "data/SchemaUpgrade.h"
#include "data/Transaction.h"
#include "data/Schema.h"
#include "data/WorkCalendarData.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zevra;
using zevra::data::Database;
using zevra::data::SchemaUpgrade;
using zevra::test::finishZevra;
using zevra::test::ProgramRun;
using zevra::test::runZevra;
using zevra::test::startZevra;
using zevra::test::TestDatabase;
using zevra::test::databaseHash;

namespace {

const QString fixture = QStringLiteral(ZEVRA_SOURCE_DIR "/tests/fixtures/base-v1.db");
const QStringList versionOneTables{QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"),
                                   QStringLiteral("data_per"), QStringLiteral("users")};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A SQLite file's bytes but the header's change counter (bytes 24..27) and
// schema cookie (40..43), which SQLite's backup moves on so that readers of
// the copy load its schema afresh, the mark of a copy (68..71) and the
// counter's record beside SQLite's version (92..99).
QByteArray pagesOf(const QString &path)
{
    QByteArray bytes = bytesOf(path);
    if (bytes.size() >= 100)
        for (const auto &[at, size] : {std::pair{24, 4}, std::pair{40, 4}, std::pair{68, 4}, std::pair{92, 8}})
            bytes.replace(at, size, QByteArray(size, '\0'));
    return bytes;
}

// Every row of the first version's tables, in a stable order, as text.
QStringList contents(const QSqlDatabase &db)
{
    QStringList rows;
    for (const QString &table : versionOneTables) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
            return {};
        rows << zevra::test::rowsAsText(q, table);
    }
    return rows;
}

// A database as the program made them before it recorded versions: the first
// version's script and nothing else, with a few rows.
// "reason=code" for every reason with a timesheet code, by reason number.
QStringList codedReasons(Database &db)
{
    QSqlQuery mapped = db.exec(QStringLiteral("SELECT r.name_nevih, c.rc_code FROM reason r JOIN reason_code c ON c.rc_id_nevih = r.id_nevih "
                                              "ORDER BY r.id_nevih"));
    QStringList pairs;
    while (mapped.next())
        pairs << mapped.value(0).toString() + u'=' + mapped.value(1).toString();
    return pairs;
}

void makeVersionOne(TestDatabase &t)
{
    if (!t.isPostgres()) {
        QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
        QFile::remove(t.location());
        QVERIFY(QFile::copy(fixture, t.location()));
        QFile::setPermissions(t.location(), QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    for (const QString &statement : data::Schema::firstVersionStatements(false))
        t.exec(statement);
    t.addEmployee(1, QStringLiteral("Шевченко"));
    t.addEmployee(2, QStringLiteral("Українка"), QStringLiteral("Леся"), QString(), QDate(2019, 3, 1), QDate(2025, 6, 30));
    t.addReason(1, QStringLiteral("Лікарняний"));
    t.addAbsence(1, QDate(2026, 11, 3), 1, 8);
    t.addAbsence(2, QDate(2025, 1, 10), 1, 4);
    t.setPeriod(QDate(2026, 12, 1));
    t.addUser(QStringLiteral("admin"), QStringLiteral("пароль"));
}

int upgradeRows(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM schema_upgrades"));
    return q.next() ? q.value(0).toInt() : -1;
}

// A table of ours made at some version, and a column a later version adds to
// it: the one line the column takes in Schema.
constexpr data::SchemaColumn throwawayColumns[] = {
    {.name = "item_id", .type = data::FieldType::Integer, .notNull = true, .primaryKey = true},
    {.name = "item_note", .type = data::FieldType::Text, .size = 20},
    {.name = "item_code", .type = data::FieldType::Text, .size = 4, .sinceVersion = 8},
};
constexpr data::SchemaTable throwaway{.name = "throwaway_items", .isView = false, .columns = throwawayColumns, .sinceVersion = 7};

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEVRA_SKIP_WITHOUT_SERVER(); }

    void newDatabaseHasTheNewestVersion()
    {
        TestDatabase t;
        QCOMPARE(SchemaUpgrade::storedVersion(t.db()), data::newestSchemaVersion());
        QVERIFY(!t.db().upgradeReport().upgraded());
        auto again = t.openAnother();
        QVERIFY(!again->upgradeReport().upgraded());
    }

    // Adding a column to a table of ours: its line in Schema, and a step that
    // adds it. The table as made before the step lacks it; after the step the
    // rows are kept, the column is there with its size held, on both engines.
    void aStepAddsAColumnToATableOfOurs()
    {
        TestDatabase t;
        QVERIFY(!data::Schema::createStatement(throwaway, !t.isPostgres()).contains(QStringLiteral("item_code")));
        t.exec(data::Schema::createStatement(throwaway, !t.isPostgres()));
        t.exec(QStringLiteral("INSERT INTO throwaway_items (item_id, item_note) VALUES (1, 'перший')"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.exec(QStringLiteral("SELECT item_code FROM throwaway_items")));

        const data::SchemaStep step{8, QStringLiteral("код предмета"), [](Database &db) { data::addColumn(db, throwaway, u"item_code"); }};
        {
            data::Transaction transaction(t.db(), Database::Lock::Write);
            step.apply(t.db());
            transaction.commit();
        }
        QCOMPARE(t.scalar(QStringLiteral("SELECT item_note FROM throwaway_items WHERE item_id = 1")).toString(), QStringLiteral("перший"));
        QVERIFY(t.scalar(QStringLiteral("SELECT item_code FROM throwaway_items WHERE item_id = 1")).isNull());
        t.exec(QStringLiteral("UPDATE throwaway_items SET item_code = 'АБВГ' WHERE item_id = 1"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT item_code FROM throwaway_items")).toString(), QStringLiteral("АБВГ"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.exec(QStringLiteral("UPDATE throwaway_items SET item_code = 'АБВГД'")));
        QCOMPARE(t.scalar(QStringLiteral("SELECT item_code FROM throwaway_items")).toString(), QStringLiteral("АБВГ"));

        // The first version's tables keep exactly their columns.
        QVERIFY_THROWS_EXCEPTION(Error, data::addColumn(t.db(), data::Schema::table(u"works"), u"f_rab"));
    }

    void commandLineUpgradeOfVersionOne()
    {
        TestDatabase t(false);
        makeVersionOne(t);
        if (QTest::currentTestFailed())
            return;
        const QByteArray original = t.isPostgres() ? QByteArray() : pagesOf(t.location());

        const ProgramRun first = runZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(QStringLiteral("оновлено з версії схеми 1 до версії %1").arg(data::newestSchemaVersion())),
                 qPrintable(first.out));

        auto db = t.openAnother();
        QCOMPARE(SchemaUpgrade::storedVersion(*db), data::newestSchemaVersion());
        QCOMPARE(upgradeRows(*db), int(data::schemaSteps().size()));
        if (!t.isPostgres()) {
            // The copy is the file as it was, page for page.
            const QString backup = t.location() + QStringLiteral(".v1.bak");
            QVERIFY2(first.out.contains(backup), qPrintable(first.out));
            QCOMPARE(pagesOf(backup), original);
            QCOMPARE(QFile::permissions(backup), QFile::permissions(t.location()));
        }

        // A second run changes nothing.
        const QByteArray upgraded = t.isPostgres() ? QByteArray() : databaseHash(t.location());
        const ProgramRun second = runZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()});
        QCOMPARE(second.code, 0);
        QVERIFY2(second.out.contains(QStringLiteral("нічого не змінено")), qPrintable(second.out));
        QCOMPARE(upgradeRows(*db), int(data::schemaSteps().size()));
        if (!t.isPostgres())
            QCOMPARE(databaseHash(t.location()), upgraded);
    }

    void upgradeKeepsEveryRow()
    {
        TestDatabase t(false);
        makeVersionOne(t);
        if (QTest::currentTestFailed())
            return;
        QStringList before;
        if (t.isPostgres()) {
            before = contents(t.db().connection());
        } else {
            // Read with plain SQLite: any open of ours upgrades the file.
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
                raw.setDatabaseName(t.location());
                QVERIFY(raw.open());
                before = contents(raw);
                raw.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        }
        QVERIFY(before.size() > 5);
        auto db = t.openAnother();
        QVERIFY(db->upgradeReport().upgraded());
        QCOMPARE(contents(db->connection()), before);
        // The upgraded database takes the clerk's work as before.
        db->exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (99, 'Нова причина')"));
    }

    // The upgraded file gets the codes, the codes of the reasons whose names
    // say them (and no others), and the calendar.
    void upgradeAddsTheTimesheetCodesAndTheCalendar()
    {
        TestDatabase t(false);
        makeVersionOne(t);
        auto db = t.openAnother();
        QVERIFY(db->upgradeReport().upgraded());
        QSqlQuery codes = db->exec(QStringLiteral("SELECT count(*) FROM timesheet_code"));
        QVERIFY(codes.next());
        QCOMPARE(codes.value(0).toInt(), 30);

        const QStringList pairs = codedReasons(*db);
        if (t.isPostgres()) {
            QCOMPARE(pairs, QStringList{QStringLiteral("Лікарняний=ТН")});
        } else {
            // "Соціальна відпустка" and "Неявка з дозволу" say no code plainly: left unmapped.
            QCOMPARE(pairs, (QStringList{QStringLiteral("Щорічна відпустка=В"), QStringLiteral("Лікарняний=ТН"),
                                         QStringLiteral("Відрядження=ВД"), QStringLiteral("Навчальна відпустка=Н"),
                                         QStringLiteral("Відпустка без збереження=НА"), QStringLiteral("Додаткова відпустка=Д"),
                                         QStringLiteral("Виконання держобов'язків=ІН"), QStringLiteral("Прогул=ПР"),
                                         QStringLiteral("Простій=П"), QStringLiteral("Донорський день=ІН")}));
        }

        const calendar::WorkCalendar calendar = data::loadWorkCalendar(*db);
        QCOMPARE(calendar.monthNorm(2026, 1).minutes, 176 * calendar::minutesPerHour);
        QCOMPARE(calendar.yearNorm(2019).minutes, 1993 * calendar::minutesPerHour);
        QVERIFY(calendar.underMartialLaw(QDate(2026, 1, 1)));
        QVERIFY(!calendar.underMartialLaw(QDate(2022, 2, 23)));
    }

    // The demo's reasons have codes, every one of them, so that its form П-5 prints no «?».
    void demoDatabaseHasItsReasonsCoded()
    {
        TestDatabase t(false);
        const ProgramRun run = runZevra({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--database"), t.location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        auto db = t.openAnother();
        const QStringList pairs = codedReasons(*db);
        QVERIFY2(pairs.contains(QStringLiteral("Лікарняний=ТН")), qPrintable(pairs.join(u',')));
        QVERIFY2(pairs.contains(QStringLiteral("Щорічна відпустка=В")), qPrintable(pairs.join(u',')));
        QVERIFY2(pairs.contains(QStringLiteral("Соціальна відпустка=ДО")), qPrintable(pairs.join(u',')));
        QVERIFY2(pairs.contains(QStringLiteral("Неявка з дозволу=ІВ")), qPrintable(pairs.join(u',')));
        QSqlQuery uncoded = db->exec(QStringLiteral("SELECT count(*) FROM reason WHERE id_nevih NOT IN (SELECT rc_id_nevih FROM reason_code)"));
        QVERIFY(uncoded.next());
        QCOMPARE(uncoded.value(0).toInt(), 0);
    }

    // The enterprise's details as version 6 made them, with room for eight
    // digits: the upgrade keeps the row and takes a sole trader's ten.
    // The groups' ways of counting, as the upgrade sets them on a database of
    // version 13: business trips move to the worked-away group unless the
    // clerk had put them elsewhere.
    void groupsLearnHowTheyCount_data()
    {
        QTest::addColumn<int>("tripsGroup"); // where ВД stood before the upgrade
        QTest::addColumn<int>("afterwards");
        QTest::newRow("the default, among the other absences") << 21 << 6;
        QTest::newRow("the clerk's choice, kept") << 11 << 11;
    }
    void groupsLearnHowTheyCount()
    {
        QFETCH(int, tripsGroup);
        QFETCH(int, afterwards);
        TestDatabase t;
        // Version 13's tables: no way of counting, no group of business trips.
        t.exec(QStringLiteral("UPDATE timesheet_code SET code_group = ? WHERE code_letter = 'ВД'"), {tripsGroup});
        t.exec(QStringLiteral("DELETE FROM timesheet_group WHERE group_id = 6"));
        t.execAsAnotherProgram(QStringLiteral("ALTER TABLE timesheet_group DROP COLUMN group_counts"));
        std::unique_ptr<Database> old = t.openAnother();
        const auto step = std::find_if(data::schemaSteps().cbegin(), data::schemaSteps().cend(),
                                       [](const data::SchemaStep &s) { return s.toVersion == 14; });
        QVERIFY(step != data::schemaSteps().cend());
        {
            data::Transaction upgrading(*old, Database::Lock::Write);
            step->apply(*old);
            upgrading.commit();
        }
        QCOMPARE(t.scalar(QStringLiteral("SELECT code_group FROM timesheet_code WHERE code_letter = 'ВД'")).toInt(), afterwards);
        QCOMPARE(t.scalar(QStringLiteral("SELECT group_counts FROM timesheet_group WHERE group_id = 6")).toInt(), 7);
        QCOMPARE(t.scalar(QStringLiteral("SELECT group_counts FROM timesheet_group WHERE group_id = 2")).toInt(), 5); // overtime
        QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM timesheet_group WHERE group_counts IS NULL")).toInt(), 0);
        QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM timesheet_group WHERE group_id >= 11 AND group_counts <> 1")).toInt(), 0);
        // A change of the way a group counts is logged with the new column
        // (SQLite's connection makes its triggers again after an upgrade, as Database::open does).
        data::ChangeLog::prepareConnection(*old);
        old->exec(QStringLiteral("UPDATE timesheet_group SET group_counts = 1 WHERE group_id = 6"));
        QSqlQuery logged = old->exec(QStringLiteral("SELECT count(*) FROM change_log WHERE table_name = 'timesheet_group' AND after_values LIKE '%group_counts%'"));
        QVERIFY(logged.next());
        QVERIFY(logged.value(0).toInt() > 0);
    }

    void enterpriseCodeWidenedForASoleTrader()
    {
        TestDatabase t;
        t.exec(QStringLiteral("UPDATE enterprise SET ent_name = 'ФОП Шевченко', ent_edrpou = '14360570'"));
        if (t.isPostgres()) {
            t.exec(QStringLiteral("ALTER TABLE enterprise ALTER COLUMN ent_edrpou TYPE varchar(8)"));
        } else {
            const QString older = QStringLiteral(
                "CREATE TABLE enterprise_v6 (ent_id INTEGER NOT NULL PRIMARY KEY, "
                "ent_name TEXT CONSTRAINT enterprise_ent_name_size CHECK (length(ent_name) <= 200), "
                "ent_edrpou TEXT CONSTRAINT enterprise_ent_edrpou_size CHECK (length(ent_edrpou) <= 8), "
                "ent_unit TEXT CONSTRAINT enterprise_ent_unit_size CHECK (length(ent_unit) <= 200), "
                "ent_responsible TEXT CONSTRAINT enterprise_ent_responsible_size CHECK (length(ent_responsible) <= 60), "
                "ent_unit_head TEXT CONSTRAINT enterprise_ent_unit_head_size CHECK (length(ent_unit_head) <= 60), "
                "ent_hr_officer TEXT CONSTRAINT enterprise_ent_hr_officer_size CHECK (length(ent_hr_officer) <= 60)); "
                "INSERT INTO enterprise_v6 SELECT * FROM enterprise; DROP TABLE enterprise; "
                "ALTER TABLE enterprise_v6 RENAME TO enterprise");
            for (const QString &statement : older.split(QStringLiteral("; ")))
                t.exec(statement);
        }
        // The step that widens it, as the upgrade runs it: in a transaction of its own.
        const auto step = std::find_if(data::schemaSteps().cbegin(), data::schemaSteps().cend(),
                                       [](const data::SchemaStep &s) { return s.description.contains(QStringLiteral("РНОКПП")); });
        QVERIFY(step != data::schemaSteps().cend());
        {
            data::Transaction widening(t.db(), Database::Lock::Write);
            step->apply(t.db());
            widening.commit();
        }
        const QString tenDigits = QStringLiteral("UPDATE enterprise SET ent_edrpou = '3218500007'");
        {
            std::unique_ptr<Database> old = t.openAnother();
            QSqlQuery kept = old->exec(QStringLiteral("SELECT ent_name, ent_edrpou FROM enterprise"));
            QVERIFY(kept.next());
            QCOMPARE(kept.value(0).toString(), QStringLiteral("ФОП Шевченко"));
            QCOMPARE(kept.value(1).toString(), QStringLiteral("14360570"));
            old->exec(tenDigits);
            // The change is logged as before the table was made again.
            QCOMPARE(old->exec(QStringLiteral("SELECT count(*) FROM change_log WHERE table_name = 'enterprise' AND "
                                              "after_values LIKE '%3218500007%'"))
                         .next(),
                     true);
        }
        QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE table_name = 'enterprise' AND after_values LIKE '%3218500007%'"))
                     .toInt(),
                 1);
    }

    void newerVersionIsRefusedUntouched()
    {
        TestDatabase t;
        const int newer = data::newestSchemaVersion() + 1;
        if (t.isPostgres())
            t.exec(QStringLiteral("UPDATE zevra_schema SET version = ?"), {newer});
        else
            t.exec(QStringLiteral("PRAGMA user_version = %1").arg(newer));
        const QByteArray before = t.isPostgres() ? QByteArray() : databaseHash(t.location());

        const QString message = QStringLiteral("База даних «%1» створена новішою версією Зеври").arg(t.location());
        try {
            Database::open(t.location());
            QFAIL("a database of a newer version was opened");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
            QCOMPARE(error.kind(), DatabaseError::Kind::Schema);
        }
        const ProgramRun run = runZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        if (!t.isPostgres()) {
            QCOMPARE(databaseHash(t.location()), before);
            QVERIFY(!QFile::exists(t.location() + QStringLiteral(".v%1.bak").arg(newer)));
        } else {
            QCOMPARE(t.scalar(QStringLiteral("SELECT version FROM zevra_schema")).toInt(), newer);
        }
    }

    // Whatever holds the copy's name stays as it is: the copy takes the next free name.
    void takenBackupNameStays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("an earlier copy") << "file";
        QTest::newRow("a link to nothing") << "dangling";
    }
    void takenBackupNameStays()
    {
        QFETCH(QString, kind);
        TestDatabase t(false);
        if (t.isPostgres())
            QSKIP("a server database is backed up by the server's own means");
        makeVersionOne(t);
        if (QTest::currentTestFailed())
            return;
        const QByteArray original = pagesOf(t.location());
        const QString taken = t.location() + QStringLiteral(".v1.bak");
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(taken));
        } else if (kind == u"file") {
            QFile earlier(taken);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier copy");
        } else {
            QVERIFY(QFile::link(t.location() + QStringLiteral(".gone"), taken));
        }
        const QFileInfo before(taken);
        const QByteArray bytes = kind == u"file" ? bytesOf(taken) : QByteArray();

        const ProgramRun run = runZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString copy = t.location() + QStringLiteral(".v1-2.bak");
        QVERIFY2(run.out.contains(copy), qPrintable(run.out));
        QCOMPARE(pagesOf(copy), original);
        const QFileInfo after(taken);
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        if (kind == u"file")
            QCOMPARE(bytesOf(taken), bytes);
    }

    void twoProgramsUpgradeOnce()
    {
        const int rounds = TestDatabase::engineFromEnvironment() == TestDatabase::Engine::Postgres ? 5 : 10;
        for (int round = 0; round < rounds; ++round) {
            TestDatabase t(false);
            makeVersionOne(t);
            if (QTest::currentTestFailed())
                return;
            const QStringList arguments{QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()};
            QProcess *a = startZevra(arguments);
            QProcess *b = startZevra(arguments);
            const ProgramRun first = finishZevra(a);
            const ProgramRun second = finishZevra(b);
            QVERIFY2(first.code == 0, qPrintable(first.err));
            QVERIFY2(second.code == 0, qPrintable(second.err));
            // Each step ran once, by one program or the other: what both say they
            // added is every step, none twice, and the record has one row a version.
            QStringList added;
            for (const QString &line : (first.out + second.out).split(u'\n'))
                if (line.startsWith(QStringLiteral("  додано: ")))
                    added << line;
            QStringList every;
            for (const data::SchemaStep &step : data::schemaSteps())
                every << QStringLiteral("  додано: ") + step.description;
            added.sort();
            every.sort();
            QCOMPARE(added, every);
            auto db = t.openAnother();
            QCOMPARE(SchemaUpgrade::storedVersion(*db), data::newestSchemaVersion());
            QCOMPARE(upgradeRows(*db), int(data::schemaSteps().size()));
            QSqlQuery twice = db->exec(QStringLiteral("SELECT version FROM schema_upgrades GROUP BY version HAVING count(*) > 1"));
            QVERIFY(!twice.next());
        }
    }

    void upgradeRefusesWhatIsNotOurs()
    {
        TestDatabase t(false);
        t.exec(QStringLiteral("CREATE TABLE contacts (name varchar(20))"));
        const ProgramRun run = runZevra({QStringLiteral("upgrade"), QStringLiteral("--database"), t.location()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("немає таблиць Зеври")), qPrintable(run.err));
        QVERIFY(!t.db().hasTable(QStringLiteral("schema_upgrades")));
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
