// zevra-test: both-engines
// A log that cannot be forged on a server, and evidence on SQLite: a change
// made round the program to the log or to a closed month is named by
// `zevra log --verify`, the log window's check and the desktop's start; on a
// server a clerk's role can neither forge the log's login nor change the log.
#include "MessageLog.h"
#include "SignedIn.h"
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "data/ChangeLog.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/LogIntegrity.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "gui/Fonts.h"
#include "recording/journal.h"
#include "shell/main.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>

using zevra::data::ClosedMonths;
using zevra::data::LogIntegrity;
using zevra::test::TestDatabase;

// Macros: QSKIP ends only its own function.
#define SKIP_UNLESS_SQLITE()                                                       \
    if (t->isPostgres())                                                           \
    QSKIP("the evidence of changes round the program is the SQLite file's")
// Both macros read t, so they belong in a test's own body, after init has made the database. They
// end in an unbraced if without a semicolon, which the caller supplies.
#define SKIP_UNLESS_SERVER()                                                       \
    if (!t->isPostgres())                                                          \
    QSKIP("the server's rights are PostgreSQL's")

namespace {

// The exact text for a log and closed months with nothing to report. The command prints it with a
// newline after it, the window's box shows it without one.
const QString clean = QStringLiteral("Журнал змін цілий; закриті місяці не змінено після закриття.");

} // namespace

// Each test gets a fresh database from init, changes it through the program or round it, and then
// asks for a verdict. The SQLite tests mostly ask twice, through the command in its own process
// and through the log window on the test's connection, so that the two can be compared. The server
// tests act as a clerk's role through psql and read the log back through t.
class TestLogIntegrity : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<zevra::test::MessageLog> messages;

    // Runs the command as a separate process on the same database, so it sees only what has been
    // committed. The tests rely on its exit codes: 0 with nothing found, 1 with findings, 2 for a
    // refused command line.
    zevra::test::ProgramRun verify()
    {
        return zevra::test::runZevra({QStringLiteral("log"), QStringLiteral("--verify"), QStringLiteral("--database"), t->location()});
    }
    // As another program does it: sqlite3 with the triggers switched off, or psql.
    int roundTheProgram(const QString &sql)
    {
        // Returns sqlite3's exit code, or -1 if it did not start, crashed or ran past a minute.
        // Callers insist on 0, because a change that failed to go in would leave the check with
        // nothing to find.
        QProcess p;
        // The shell runs the arguments after the file name in order on one connection. The trigger
        // switch holds for that connection alone, so it has to come before the statement and in
        // the same call.
        p.start(QStringLiteral("sqlite3"), {t->location(), QStringLiteral(".dbconfig enable_trigger off"), sql});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }
    qint64 logRowId(int nth)
    {
        // nth counts from 0 in the order of change_id, so logRowId(1) is the second row's id. The
        // id is looked up rather than assumed to equal the position.
        return t->scalar(QStringLiteral("SELECT change_id FROM change_log ORDER BY change_id LIMIT 1 OFFSET ?"), {nth}).toLongLong();
    }
    struct Psql
    {
        // Stays -1 when psql gives no exit code of its own, so a psql that did not run cannot pass
        // for a success.
        int code = -1;
        QString out;
        QString err;
    };
    // psql connected as `role`, the statements as one session.
    Psql psqlAs(const QString &role, const QString &sql)
    {
        // The test database's own address with the user replaced: the same server and database,
        // but with the rights of the given role.
        QUrl url(t->location());
        url.setUserName(role);
        QProcess p;
        // -X keeps a personal psqlrc out of the run; -q, -t and -A leave bare values, so that a
        // count comes back as "0" and can be compared as text. One -c keeps all the statements in
        // one session, which the SET and temporary table cases need.
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-A"),
                                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), url.toString(), QStringLiteral("-c"), sql});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
    }
    // Newest means the highest change_id, not the latest time, so rows logged within the same
    // second still have a definite last one.
    QString newestLogin() { return t->scalar(QStringLiteral("SELECT login FROM change_log ORDER BY change_id DESC LIMIT 1")).toString(); }
    int logRows() { return t->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toInt(); }

private Q_SLOTS:
    void initTestCase() { zevra::gui::installFontSubstitutions(); }

    // Absences in October, November and December 2026; the months up to
    // November closed by a clerk, then December's absence changed.
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        zevra::dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(7, QStringLiteral("Шевченко"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Відрядження"));
        // The arguments after the employee are the day, the reason and the hours. October gets one
        // row and November two, the counts that upgradeStartsTheEvidence expects; the reasons and
        // the 8 hours reappear in the expected findings.
        t->addAbsence(7, QDate(2026, 10, 5), 3, 8);
        t->addAbsence(7, QDate(2026, 11, 3), 2, 8);
        t->addAbsence(7, QDate(2026, 11, 4), 2, 8);
        t->addAbsence(7, QDate(2026, 12, 1), 2, 8);
        t->setPeriod(QDate(2026, 12, 1));
        t->addUser(QStringLiteral("olena"), QStringLiteral("secret"));
        // The login goes to the connection before the closing and the later change, so that both
        // are made in this clerk's name. The same name and password sign in to the main window in
        // startUpWarnsOfChangedClosedMonths.
        t->db().setLogin(QStringLiteral("olena"));
        // Comes after the absences of October and November are in, because a closed month's rows
        // are guarded by triggers. December stays open, so the next statement may change it.
        ClosedMonths::closeThrough(t->db(), QDate(2026, 11, 1));
        // Leaves December's one absence at 4 hours. The server tests later set 5, 6 and 7, so each
        // of their updates is a real change of exactly one row. The bound is written by the
        // dialect because the engines store dates differently.
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 4 WHERE tabel_data >= ?"), {t->db().dialect().dateTimeToDb(QDateTime(QDate(2026, 12, 1), QTime(0, 0)))});
    }
    void cleanup()
    {
        // Undoes init in reverse order. Resetting a pointer that is still empty does nothing.
        t.reset();
        messages.reset();
    }

    // What the program itself did, closing and opening months included, verifies clean.
    void untouchedDatabaseVerifiesClean()
    {
        SKIP_UNLESS_SQLITE();
        // November has to be opened before its row can change through the program. Closing it
        // again must record the month anew: evidence kept from the first closing would still say 8
        // hours and report the 6 as a change.
        ClosedMonths::openFrom(t->db(), QDate(2026, 11, 1));
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 6 WHERE tabel_data LIKE '2026-11-03%'"));
        ClosedMonths::closeThrough(t->db(), QDate(2026, 11, 1));
        const zevra::test::ProgramRun run = verify();
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QCOMPARE(run.out, clean + u'\n');
        TfJournal window(t->db());
        // The button is found by its object name, and the click runs the check at once, so its
        // message is already in the log on the next line.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bVerify")), Qt::LeftButton);
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->first().icon, QMessageBox::Information);
        QCOMPARE(messages->first().text, clean);
    }

    // A change round the program, and what the check names: the month and its
    // row, or the log's first broken link. %1 stands for the log's second row.
    void changesRoundTheProgramAreNamed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("named");
        // The heading for November 2026, shared by the rows below. Cases that touch October spell
        // out their own heading.
        const QString month = QStringLiteral("Закритий місяць листопад 2026 змінено після закриття:");
        QTest::newRow("closed absence's hours")
            << "UPDATE tabel SET tabel_hour = 2 WHERE tabel_data LIKE '2026-11-03%'"
            << QStringList{month, "  змінено: Таб № 7 (Шевченко Іван), 03.11.2026, причина 2 (Лікарняний), годин: 2 (було годин: 8)"};
        // The reason is part of what identifies an absence, so a new reason is reported as one row
        // removed and another added. Only the hours count as a change within a row, as in the case
        // above.
        QTest::newRow("closed absence's reason")
            << "UPDATE tabel SET tabel_id_nevih = 3 WHERE tabel_data LIKE '2026-11-04%'"
            << QStringList{month, "  вилучено: Таб № 7 (Шевченко Іван), 04.11.2026, причина 2 (Лікарняний), годин: 8",
                           "  додано: Таб № 7 (Шевченко Іван), 04.11.2026, причина 3 (Відрядження), годин: 8"};
        QTest::newRow("absence added to a closed month")
            << "INSERT INTO tabel VALUES (7, '2026-10-20', 2, 8)"
            << QStringList{"Закритий місяць жовтень 2026 змінено після закриття:",
                           "  додано: Таб № 7 (Шевченко Іван), 20.10.2026, причина 2 (Лікарняний), годин: 8"};
        QTest::newRow("closed absence deleted")
            << "DELETE FROM tabel WHERE tabel_data LIKE '2026-10-05%'"
            << QStringList{"Закритий місяць жовтень 2026 змінено після закриття:",
                           "  вилучено: Таб № 7 (Шевченко Іван), 05.10.2026, причина 3 (Відрядження), годин: 8"};
        // Here the trigger that guards closed months is gone for good, not just switched off. The
        // finding must be the same, since it rests on what was recorded at closing and not on the
        // trigger still being there.
        QTest::newRow("closed months' rule dropped")
            << "DROP TRIGGER tabel_closed_month_update; UPDATE tabel SET tabel_hour = 1 WHERE tabel_data LIKE '2026-11-03%'"
            << QStringList{month, "  змінено: Таб № 7 (Шевченко Іван), 03.11.2026, причина 2 (Лікарняний), годин: 1 (було годин: 8)"};
        // No absence differs here. The record made at closing outlives the deleted closed_months
        // rows, and a month that has such a record but is open is itself the finding.
        QTest::newRow("closing undone") << "DELETE FROM closed_months"
                                        << QStringList{month, "  місяць закрито програмою, але тепер він відкритий: його закриття зняла інша програма"};
        QTest::newRow("log row deleted") << "DELETE FROM change_log WHERE change_id = %1" << QStringList{"вилучено запис № %1."};
        // Two fragments, because the message puts details of the row between them that the test
        // does not pin down.
        QTest::newRow("log row changed") << "UPDATE change_log SET login = 'admin' WHERE change_id = %1"
                                         << QStringList{"Запис журналу змін № %1 (", "не збігається зі своєю контрольною сумою."};
        // The row is added with the triggers off and names neither prev_hash nor row_hash, so it
        // has no link to the rows before it.
        QTest::newRow("log row forged")
            << "INSERT INTO change_log (changed_at, login, table_name, operation) VALUES ('2026-12-02 10:00:00', 'admin', 'tabel', 'delete')"
            << QStringList{"змінено або додано в обхід програми"};
    }
    void changesRoundTheProgramAreNamed()
    {
        SKIP_UNLESS_SQLITE();
        QFETCH(QString, sql);
        QFETCH(QStringList, named);
        // The second row has neighbours on both sides, so taking it out leaves a gap inside the
        // chain.
        const QString second = QString::number(logRowId(1));
        // replace() rather than arg(): most of these statements have no %1, which arg() would warn
        // about, and their LIKE patterns hold percent signs of their own. It works on a copy
        // because it changes the string in place.
        QCOMPARE(roundTheProgram(QString(sql).replace(QStringLiteral("%1"), second)), 0);
        const zevra::test::ProgramRun run = verify();
        QCOMPARE(run.code, 1);
        // Each fragment is looked for on its own, so the order of the findings and further lines
        // between them are left open.
        for (const QString &line : std::as_const(named))
            QVERIFY2(run.out.contains(QString(line).replace(QStringLiteral("%1"), second)), qPrintable(run.out));
        // The window's check says the same, as a warning.
        TfJournal window(t->db());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bVerify")), Qt::LeftButton);
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->first().icon, QMessageBox::Warning);
        // The box holds the command's output to the letter apart from the final newline. This
        // works for short findings; longFindingsWaitBehindTheDetails covers those that are cut.
        QCOMPARE(messages->first().text + u'\n', run.out);
    }

    // --verify checks the whole log: a filter beside it is refused, and nothing is checked.
    void verifyTakesNoFilter()
    {
        // Has no engine guard: the refusal has to be the same on SQLite and on a server.
        const zevra::test::ProgramRun run = zevra::test::runZevra(
            {QStringLiteral("log"), QStringLiteral("--verify"), QStringLiteral("--login"), QStringLiteral("olena"), QStringLiteral("--database"),
             t->location()});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--verify не поєднується з --login")), qPrintable(run.err));
        // An empty standard output shows that no verdict was given, neither findings nor the
        // all-is-well line.
        QCOMPARE(run.out, QString());
    }

    // A long list: the window's box shows its first lines, the rest behind its details; the command prints all.
    void longFindingsWaitBehindTheDetails()
    {
        SKIP_UNLESS_SQLITE();
        // Adds reason 2 for each day from 1 to 30 October. The 5th already has an absence with
        // reason 3, yet its new row is one more addition, hence 30 lines below and not 29.
        QCOMPARE(roundTheProgram(QStringLiteral("WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 30) "
                                                "INSERT INTO tabel SELECT 7, printf('2026-10-%02d', n), 2, 1 FROM d")),
                 0);
        const zevra::test::ProgramRun run = verify();
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out.count(QStringLiteral("  додано: ")), 30);
        TfJournal window(t->db());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bVerify")), Qt::LeftButton);
        QCOMPARE(messages->count(), 1);
        const QStringList shown = messages->first().text.split(u'\n');
        // The closing "and 12 more" line counts towards boxLines, so the box shows boxLines - 1
        // lines of the findings. The whole text is therefore boxLines - 1 + 12 lines long, and any
        // line added to the report changes the 12.
        QCOMPARE(shown.size(), zevra::data::LogIntegrityReport::boxLines);
        QCOMPARE(shown.last(), QStringLiteral("…і ще рядків: 12 (усі — у подробицях і в zevra log --verify)."));
        QCOMPARE(messages->first().detail + u'\n', run.out);
    }

    // The desktop program checks the closed months as it starts, and warns once.
    void startUpWarnsOfChangedClosedMonths_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << false;
        QTest::newRow("changed") << true;
    }
    void startUpWarnsOfChangedClosedMonths()
    {
        SKIP_UNLESS_SQLITE();
        QFETCH(bool, changed);
        // The change has to be in the file before the sign-in, since the check runs as the program
        // starts.
        if (changed)
            QCOMPARE(roundTheProgram(QStringLiteral("UPDATE tabel SET tabel_hour = 2 WHERE tabel_data LIKE '2026-11-03%'")), 0);
        const auto window = zevra::test::signedInMainWindow(t->location(), QStringLiteral("olena"), QStringLiteral("secret"));
        QVERIFY(window);
        // The untouched case also shows that December's change after the closing raises no
        // warning, because December is not closed.
        QCOMPARE(messages->count(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(messages->first().icon, QMessageBox::Warning);
            QVERIFY2(messages->first().text.startsWith(QStringLiteral("Закриті місяці змінено в обхід програми.\nЗакритий місяць листопад 2026")),
                     qPrintable(messages->first().text));
        }
    }

    // A database of an older version gets its log chained and its closed
    // months recorded by the upgrade, so that what it held then is the evidence.
    void upgradeStartsTheEvidence()
    {
        SKIP_UNLESS_SQLITE();
        const QString file = t->dir() + QStringLiteral("/older.db");
        // The file alone, with what the write-ahead log holds moved into it.
        t->db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(QFile::copy(t->location(), file));
        // As version 15 left it: the log unchained, no table of a later step.
        QStringList older{QStringLiteral("ALTER TABLE change_log DROP COLUMN prev_hash"), QStringLiteral("ALTER TABLE change_log DROP COLUMN row_hash")};
        // Takes the list from the schema itself, so tables added in later versions are dropped
        // here without a change to the test. Views are passed over, as DROP TABLE does not take
        // them.
        for (const zevra::data::SchemaTable &table : zevra::data::Schema::all())
            if (!table.isView && table.sinceVersion > 15)
                older << QStringLiteral("DROP TABLE %1").arg(table.nameText());
        // The upgrade goes by this number. Without it the copy would still claim the current
        // version, and opening it would upgrade nothing.
        older << QStringLiteral("PRAGMA user_version = 15");
        for (const QString &statement : std::as_const(older))
            zevra::test::execOnSqliteFile(file, statement);
        {
            // Opening the file runs the upgrade. The block ends this connection before sqlite3
            // changes the file from outside.
            const auto db = zevra::data::Database::open(file);
            QVERIFY(db->upgradeReport().upgraded());
            QCOMPARE(db->exec(QStringLiteral("SELECT count(*) FROM change_log WHERE row_hash IS NULL")).next(), true);
            QSqlQuery unlinked = db->exec(QStringLiteral("SELECT count(*), (SELECT count(*) FROM change_log) FROM change_log WHERE row_hash IS NULL"));
            QVERIFY(unlinked.next());
            QCOMPARE(unlinked.value(0).toInt(), 0);
            // Guards against an empty proof: with no rows in the log, "none unlinked" would hold
            // as well.
            QVERIFY(unlinked.value(1).toInt() > 5);
            QSqlQuery months = db->exec(QStringLiteral("SELECT group_concat(digest_month || ':' || digest_rows, ' ') FROM closed_month_digest"));
            QVERIFY(months.next());
            // Each month with its number of rows: 5 October makes 1, 3 and 4 November make 2.
            // December is open and so has no entry.
            QCOMPARE(months.value(0).toString(), QStringLiteral("2026-10-01:1 2026-11-01:2"));
            QVERIFY(LogIntegrity::check(*db).isClean());
        }
        QProcess p;
        // The same outside change as roundTheProgram makes, written out because that helper works
        // on the test's own database and not on this copy.
        p.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".dbconfig enable_trigger off"),
                                            QStringLiteral("UPDATE tabel SET tabel_hour = 2 WHERE tabel_data LIKE '2026-11-03%'")});
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        const auto db = zevra::data::Database::open(file);
        const zevra::data::LogIntegrityReport report = LogIntegrity::check(*db);
        // October must stay out of the report: the evidence is kept month by month, so one changed
        // row points to its own month.
        QCOMPARE(report.changedMonths.size(), 1);
        QCOMPARE(report.changedMonths.first().month, QDate(2026, 11, 1));
    }

    // A demo's log, whose rows go in by the thousand, is chained too, and
    // logs each row the demo writes once (the rows the schema comes with are
    // not logged): the demo only inserts.
    void demoVerifiesClean()
    {
        SKIP_UNLESS_SQLITE();
        const QString file = t->dir() + QStringLiteral("/demo.db");
        const zevra::test::ProgramRun init = zevra::test::runZevra({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"),
                                                                    QStringLiteral("30"), QStringLiteral("--absences"), QStringLiteral("400"),
                                                                    QStringLiteral("--database"), file});
        QVERIFY2(init.code == 0, qPrintable(init.err));
        const zevra::test::ProgramRun run = zevra::test::runZevra({QStringLiteral("log"), QStringLiteral("--verify"), QStringLiteral("--database"), file});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        const auto db = zevra::data::Database::open(file);
        for (const zevra::data::AuditedTable &audited : zevra::data::ChangeLog::auditedTables()) {
            // Three counts for one table: its rows, its logged inserts, and its other logged
            // operations. The name is put into the text for FROM, where no parameter can stand,
            // and bound as a value for the log's column.
            QSqlQuery q = db->exec(QStringLiteral("SELECT (SELECT count(*) FROM %1), "
                                                  "(SELECT count(*) FROM change_log WHERE table_name = ? AND operation = 'insert'), "
                                                  "(SELECT count(*) FROM change_log WHERE table_name = ? AND operation <> 'insert')")
                                       .arg(audited.nameText()),
                                   {audited.nameText(), audited.nameText()});
            QVERIFY(q.next());
            QCOMPARE(q.value(2).toInt(), 0);
            // A table with 30 rows passes with 30 logged inserts and fails with 60 or 29. Zero is
            // allowed for tables holding nothing but the schema's own rows, which are not logged.
            QVERIFY2(q.value(1).toInt() == 0 || q.value(0).toInt() == q.value(1).toInt(),
                     qPrintable(QStringLiteral("%1: %2 rows, %3 logged").arg(audited.nameText(), q.value(0).toString(), q.value(1).toString())));
        }
    }

    // On a server the log is the server's to keep: the check says so and finds nothing.
    void serverHasNothingToVerify()
    {
        SKIP_UNLESS_SERVER();
        const zevra::test::ProgramRun run = verify();
        // Exit code 0, as for a log with no findings, so a script that runs the check need not
        // know the engine.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(QStringLiteral("Журнал змін на сервері PostgreSQL бережуть права сервера")), qPrintable(run.out));
    }

    // A server records the role the server knows, whatever the session sets.
    void serverRecordsItsOwnRole_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("recorded");
        // The "db:" prefix marks a name taken from the server's role because the session's login
        // did not match it. The last case matches, so the name stands bare.
        QTest::newRow("another login") << "admin" << "db:zevra_log_clerk";
        QTest::newRow("no login") << "" << "db:zevra_log_clerk";
        QTest::newRow("the role's own name") << "zevra_log_clerk" << "zevra_log_clerk";
    }
    void serverRecordsItsOwnRole()
    {
        SKIP_UNLESS_SERVER();
        QFETCH(QString, setting);
        QFETCH(QString, recorded);
        const QString clerk = t->makeServerClerk(QStringLiteral("zevra_log_clerk"));
        // The setting and the update share one psql session, as a setting made with SET ends with
        // its session.
        const Psql run = psqlAs(clerk, QStringLiteral("SET zevra.login = '%1'; UPDATE tabel SET tabel_hour = 5 WHERE tabel_data >= '2026-12-01'")
                                           .arg(setting));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(newestLogin(), recorded);
        // The program's connections the same: its login counts where it is the role's name.
        t->openAsClerk(clerk)->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 6 WHERE tabel_data >= '2026-12-01'"));
        QCOMPARE(newestLogin(), clerk);
        QUrl url(t->location());
        url.setUserName(clerk);
        // Connects as the clerk's role but gives the program a different login. The log must fall
        // back to the role, as it does for psql above.
        zevra::data::Database::open(url.toString(), zevra::data::Database::OpenMode::Existing, {QStringLiteral("admin")})
            ->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 7 WHERE tabel_data >= '2026-12-01'"));
        QCOMPARE(newestLogin(), QStringLiteral("db:") + clerk);
    }

    // What a clerk's role may not do to the log: each refused, nothing changed.
    void clerkCannotTouchTheLog_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "DELETE FROM change_log";
        QTest::newRow("update") << "UPDATE change_log SET login = 'admin'";
        QTest::newRow("truncate") << "TRUNCATE change_log";
        QTest::newRow("insert") << "INSERT INTO change_log (changed_at, login, table_name, operation) VALUES (now(), 'admin', 'tabel', 'delete')";
        QTest::newRow("log's trigger disabled") << "ALTER TABLE tabel DISABLE TRIGGER zevra_log";
        QTest::newRow("every trigger disabled") << "ALTER TABLE tabel DISABLE TRIGGER ALL";
        QTest::newRow("log's triggers disabled") << "ALTER TABLE change_log DISABLE TRIGGER ALL";
        QTest::newRow("log's trigger dropped") << "DROP TRIGGER zevra_log ON tabel";
        // In this mode ordinary triggers do not fire, so the clerk's changes would go unlogged.
        QTest::newRow("triggers off for the session") << "SET session_replication_role = replica";
        // As the invoker, the function would write to the log with the clerk's own rights, which
        // do not allow it.
        QTest::newRow("logging function replaced") << "ALTER FUNCTION zevra_log_tabel() SECURITY INVOKER";
        QTest::newRow("owner's role taken") << "SET ROLE zevra";
    }
    void clerkCannotTouchTheLog()
    {
        SKIP_UNLESS_SERVER();
        QFETCH(QString, sql);
        const QString clerk = t->makeServerClerk(QStringLiteral("zevra_log_clerk"));
        // Joins every id and login into one string, read over the test's own connection, so a
        // removed, added or renamed row shows in a single comparison.
        const QString before = t->scalar(QStringLiteral("SELECT string_agg(change_id || login, ',' ORDER BY change_id) FROM change_log")).toString();
        const Psql refused = psqlAs(clerk, sql);
        QVERIFY2(refused.code != 0, qPrintable(sql));
        // A non-zero code alone could also come from a mistyped statement or a psql that did not
        // start. The text proves a refusal for lack of rights; it is matched in English, so the
        // server's messages must be in English.
        QVERIFY2(refused.err.contains(u"permission denied") || refused.err.contains(u"must be owner"), qPrintable(refused.err));
        QCOMPARE(t->scalar(QStringLiteral("SELECT string_agg(change_id || login, ',' ORDER BY change_id) FROM change_log")).toString(), before);
        // And the clerk's next change is logged as ever.
        const int rows = logRows();
        // A new session, with the triggers expected to be in force. The condition matches
        // December's one absence, so exactly one row is added to the log.
        QCOMPARE(psqlAs(clerk, QStringLiteral("UPDATE tabel SET tabel_hour = 5 WHERE tabel_data >= '2026-12-01'")).code, 0);
        QCOMPARE(logRows(), rows + 1);
    }

    // A table of the clerk's own making cannot stand in for the log: the
    // logging function's search path puts the session's temporary tables last.
    void clerksTableIsNoLog()
    {
        SKIP_UNLESS_SERVER();
        const QString clerk = t->makeServerClerk(QStringLiteral("zevra_log_clerk"));
        const int rows = logRows();
        // WHERE false copies the log's columns without its rows, giving the decoy the right shape.
        // The path then puts it ahead of the real log for unqualified names, and the final count
        // shows whether the update was logged there.
        const Psql run = psqlAs(clerk, QStringLiteral("CREATE TEMP TABLE change_log AS SELECT * FROM public.change_log WHERE false; "
                                                      "SET search_path = pg_temp, public; "
                                                      "UPDATE public.tabel SET tabel_hour = 5 WHERE tabel_data >= '2026-12-01'; "
                                                      "SELECT count(*) FROM pg_temp.change_log"));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("0"));
        QCOMPARE(logRows(), rows + 1);
        // The session set no login of its own, so the real log's new row carries the role with its
        // prefix.
        QCOMPARE(newestLogin(), QStringLiteral("db:") + clerk);
    }
};

// Supplies the application object that the log window and the main window need. The moc include
// below it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestLogIntegrity)
#include "tst_logintegrity.moc"
