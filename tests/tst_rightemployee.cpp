// zevra-test: both-engines
// An absence lands on the employee the clerk saw, once: a post names the
// employee as it was read and is refused if another clerk renumbered or
// removed that employee meanwhile; the same employee, day and reason is
// never stored twice by any way of writing, and a day holds at most 24 hours.
// Two clerks are two connections, or two processes where one must wait.
#include "ClientProcess.h"
#include "TestDatabase.h"

#include "app/AbsenceRangeEntry.h"
#include "data/AbsenceRules.h"
#include "data/DailyBackup.h"
#include "data/DataSource.h"
#include "data/Database.h"
#include "data/TableObject.h"

#include <QDir>
#include <QMutex>
#include <QtTest>

#include <thread>

using namespace zevra;
using zevra::test::ClientProcess;
using zevra::test::TestDatabase;

namespace {

// The timesheet's data as a clerk's window holds it: the employees, and the
// absences of the one selected.
struct Timesheet
{
    explicit Timesheet(data::Database *db) : employees(db), absences(db)
    {
        employees.setTableName(QStringLiteral("Now_works"));
        employees.setReadOnly(true);
        absences.setTableName(QStringLiteral("tabel"));
        absences.setIndexFieldNames(QStringLiteral("tabel_tab_N;tabel_data"));
        absences.setMasterSource(&source);
        absences.setMasterFields(QStringLiteral("tab_N"));
        employees.open();
        absences.open();
    }
    void select(int tabN)
    {
        const int row = employees.locate(QStringLiteral("tab_N"), tabN);
        QVERIFY(row >= 0);
        employees.moveTo(row);
    }
    void type(const QDate &day, int reason, int hours)
    {
        absences.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(day, QTime(0, 0)));
        absences.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(reason);
        absences.fieldByName(QStringLiteral("tabel_hour"))->setValue(hours);
    }

    data::TableObject employees;
    data::DataSource source{&employees};
    data::TableObject absences;
};

const QDate day(2026, 12, 2);

} // namespace

class TestRightEmployee : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    int count(const QString &sql, const QVariantList &values = {}) { return t->scalar(sql, values).toInt(); }
    int absencesOn(int tabN) { return count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = ?"), {tabN}); }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(39, QStringLiteral("Мороз"));
        t->addEmployee(40, QStringLiteral("Савченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
    }
    void cleanup() { t.reset(); }

    // Clerk B still sees «40 Савченко» when clerk A has changed the numbers:
    // B's post is refused, stays in the grid to post again, and nothing is
    // stored under the employee who now has that number.
    void postNamesTheEmployeeAsRead_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renumbered, the number given to another") << "renumbered";
        QTest::newRow("removed") << "removed";
        QTest::newRow("renamed") << "renamed";
    }
    void postNamesTheEmployeeAsRead()
    {
        QFETCH(QString, meanwhile);
        const auto clerkB = t->openAnother();
        Timesheet b(clerkB.get());
        b.select(40);
        if (QTest::currentTestFailed())
            return;
        if (meanwhile == u"renumbered") {
            t->exec(QStringLiteral("UPDATE works SET tab_N = 400 WHERE tab_N = 40"));
            t->exec(QStringLiteral("UPDATE works SET tab_N = 40 WHERE tab_N = 39"));
        } else if (meanwhile == u"removed") {
            t->exec(QStringLiteral("DELETE FROM works WHERE tab_N = 40"));
        } else {
            t->exec(QStringLiteral("UPDATE works SET f_rab = 'Савчук' WHERE tab_N = 40"));
        }
        b.absences.append();
        b.type(day, 1, 8);
        try {
            b.absences.post();
            QFAIL("the post was not refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Conflict);
            QVERIFY2(e.message().contains(QStringLiteral("«40 Іван Савченко")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("тим часом змінив або вилучив інший користувач")), qPrintable(e.message()));
        }
        QCOMPARE(b.absences.state(), data::Dataset::State::Insert);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 0);
    }

    // The range entry the same: the employee as the timesheet or the list showed them.
    void rangeEntryNamesTheEmployeeAsRead()
    {
        t->exec(QStringLiteral("UPDATE works SET tab_N = 400 WHERE tab_N = 40"));
        t->exec(QStringLiteral("UPDATE works SET tab_N = 40 WHERE tab_N = 39"));
        app::AbsenceRange range{{40}, 1, QDate(2026, 12, 1), QDate(2026, 12, 4)};
        range.namesAsRead.insert(40, QStringLiteral("Савченко Іван"));
        try {
            app::AbsenceRangeEntry(t->db(), QDate(2026, 12, 1)).write(range);
            QFAIL("the entry was not refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Conflict);
            QVERIFY2(e.message().startsWith(QStringLiteral("Працівника «40 Савченко Іван» тим часом змінив або вилучив інший користувач "
                                                           "(тепер під номером 40 — Мороз Іван)")),
                     qPrintable(e.message()));
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 0);
        // As read, it is written.
        range.namesAsRead.insert(40, QStringLiteral("Мороз Іван"));
        app::AbsenceRangeEntry(t->db(), QDate(2026, 12, 1)).write(range);
        QCOMPARE(absencesOn(40), 4);
    }

    // While the employee is as read, the post goes through, and so does an edit of it.
    void postOfTheEmployeeAsReadIsStored()
    {
        const auto clerkB = t->openAnother();
        Timesheet b(clerkB.get());
        b.select(40);
        b.absences.append();
        b.type(day, 1, 8);
        b.absences.post();
        QCOMPARE(absencesOn(40), 1);
        b.absences.edit();
        b.absences.fieldByName(QStringLiteral("tabel_hour"))->setValue(4);
        b.absences.post();
        QCOMPARE(count(QStringLiteral("SELECT tabel_hour FROM tabel WHERE tabel_tab_N = 40")), 4);
    }

    // Clerk A's write over the day is under way (a range entry, or a single
    // post, in its transaction): clerk B's post of the same employee, day and
    // reason waits for it, then is refused; the day is written once.
    void sameDayWrittenOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("during a range entry") << QStringLiteral("range 40 1 2026-12-01 2026-12-04");
        QTest::newRow("during a single post") << QStringLiteral("sql INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) "
                                                                "VALUES (40, '2026-12-02', 1, 8)");
    }
    void sameDayWrittenOnce()
    {
        QFETCH(QString, first);
        ClientProcess a(t->location());
        ClientProcess b(t->location());
        QCOMPARE(a.greeting(), QStringLiteral("ready"));
        QCOMPARE(b.greeting(), QStringLiteral("ready"));
        QCOMPARE(a.send(QStringLiteral("begin")), QStringLiteral("ok"));
        QVERIFY(a.send(first).startsWith(u"ok"));
        b.post(QStringLiteral("sql INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (40, '2026-12-02', 1, 8)"));
        // B waits for A's transaction rather than writing beside it.
        QTest::qWait(500);
        QVERIFY2(b.pending().isEmpty(), "the second write did not wait for the first");
        QCOMPARE(a.send(QStringLiteral("commit")), QStringLiteral("ok"));
        const QString answer = b.next();
        QVERIFY2(answer.startsWith(QStringLiteral("error Constraint Цей невихід уже записано")), qPrintable(answer));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 40 AND tabel_id_nevih = 1 AND tabel_data = ?"),
                       {t->db().dialect().dateTimeToDb(QDateTime(day, QTime(0, 0)))}),
                 1);
    }

    // A day's hours for one employee stay within 24, whatever the reasons; a
    // database that already holds more keeps those rows, and an edit that
    // adds no hours to that day goes through.
    void aDayHoldsAtMost24Hours()
    {
        t->addAbsence(40, day, 1, 16);
        try {
            t->addAbsence(40, day, 2, 9);
            QFAIL("25 hours on one day were stored");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("За один день у працівника не може бути понад 24 годин невиходів: запис не збережено."));
        }
        t->addAbsence(40, day, 2, 8);
        QCOMPARE(absencesOn(40), 2);

        // Rows an older program left: the same reason twice, 32 hours.
        for (const QString &drop : data::AbsenceRules::dropStatements(!t->isPostgres()))
            t->exec(drop);
        t->addAbsence(40, day, 2, 8);
        data::AbsenceRules::create(t->db());
        QCOMPARE(absencesOn(40), 3);
        t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 4 WHERE tabel_tab_N = 40 AND tabel_id_nevih = 1"));
        QCOMPARE(count(QStringLiteral("SELECT sum(tabel_hour) FROM tabel WHERE tabel_tab_N = 40")), 20);
        try {
            t->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 9 WHERE tabel_tab_N = 40 AND tabel_id_nevih = 1"));
            QFAIL("an edit took the day past 24 hours");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("За один день")), qPrintable(e.message()));
        }
    }

    // Programs started together on the day's first start make one copy between them.
    void dailyCopyMadeOnce()
    {
        if (t->isPostgres())
            QSKIP("daily copies are of a SQLite file");
        const data::DailyBackup daily(t->location());
        const QDate today = QDate::currentDate();
        QStringList errors;
        std::vector<std::thread> programs;
        QMutex lock;
        for (int i = 0; i < 4; ++i)
            programs.emplace_back([&] {
                try {
                    daily.make(today);
                } catch (const Error &e) {
                    const QMutexLocker locked(&lock);
                    errors << e.message();
                }
            });
        for (std::thread &program : programs)
            program.join();
        QCOMPARE(errors, QStringList());
        QCOMPARE(daily.copies(), QStringList{daily.fileFor(today)});
        QCOMPARE(QDir(daily.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QFileInfo(daily.fileFor(today)).fileName()});
    }
};

QTEST_GUILESS_MAIN(TestRightEmployee)
#include "tst_rightemployee.moc"
