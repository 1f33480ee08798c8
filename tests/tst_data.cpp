// zevra-test: both-engines
// The data layer against a real database: table and query objects, master
// links, filters, before-post aborts, lookups, optimistic concurrency, the
// schema's refusals.
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

class TestData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    void fill()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), QDate(2019, 3, 1), QDate(2020, 1, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 4);
        t->addAbsence(1, QDate(2026, 11, 30), 2, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 1, 8);
    }

private Q_SLOTS:
    void init()
    {
        if (TestDatabase::engineFromEnvironment() == TestDatabase::Engine::Postgres && !TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server: run through scripts/test.sh");
        t = std::make_unique<TestDatabase>();
        fill();
    }
    void cleanup() { t.reset(); }

    void masterLinkAndFilter()
    {
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.setReadOnly(true);
        DataSource ds(&works);
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setMasterFields(QStringLiteral("tab_N"));
        tabel.setMasterSource(&ds);
        const QString period = dates::periodText(QDate(2026, 12, 1));
        tabel.setFilterRecord([&](Dataset &d) {
            return dates::periodText(d.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) == period;
        });
        tabel.setFiltered(true);
        works.open();
        tabel.open();
        QCOMPARE(works.rowCount(), 3);
        QCOMPARE(tabel.rowCount(), 2); // the November absence is filtered out
        works.moveTo(1);
        QCOMPARE(tabel.rowCount(), 1);
        QCOMPARE(tabel.fieldByName(QStringLiteral("TABEL_DATA"))->asDateTime().date(), QDate(2026, 12, 3));
        works.moveTo(2);
        QCOMPARE(tabel.rowCount(), 0);

        // A new row takes the master's number, which is no change of its own.
        tabel.append();
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_tab_N"))->asInteger(), 3);
        QVERIFY(!tabel.isModified());
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(QDate(2026, 12, 7), QTime()));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(2);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(8);
        tabel.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 3")).toInt(), 1);

        // Read-only objects refuse.
        QVERIFY_THROWS_EXCEPTION(Error, works.edit());
    }

    void beforePostAbortKeepsRow()
    {
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setBeforePost([](Dataset &) { throw Abort(); });
        tabel.open();
        const int before = tabel.rowCount();
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(2);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(3);
        QVERIFY_THROWS_EXCEPTION(Abort, tabel.post());
        QCOMPARE(tabel.state(), Dataset::State::Insert);
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 3);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel")).toInt(), before);
    }

    void nullsAndCaseInsensitiveParameters()
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (2, NULL, 1, NULL)"));
        QueryObject q(&t->db());
        q.setSql(QStringList{QStringLiteral("SELECT tabel_data, tabel_hour, tabel_tab_N FROM tabel"),
                             QStringLiteral("WHERE tabel_tab_N = :Tab_N AND (tabel_data IS NULL OR tabel_data <= :DateEND)")});
        q.addField(QStringLiteral("tabel_data"), FieldType::DateTime);
        q.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        q.setParameter(QStringLiteral("tab_n"), 2);
        q.setParameter(QStringLiteral("DateEnd"), QStringLiteral("2026-12-31"));
        q.open();
        QCOMPARE(q.rowCount(), 2);
        const int nullRow = q.fieldByName(QStringLiteral("tabel_data"))->isNull() ? 0 : 1;
        q.moveTo(nullRow);
        QCOMPARE(q.fieldByName(QStringLiteral("tabel_data"))->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QCOMPARE(q.fieldByName(QStringLiteral("tabel_hour"))->asString(), QString());
        QVERIFY_THROWS_EXCEPTION(Error, q.setParameter(QStringLiteral("nosuch"), 1));
    }

    void storedDatesReadAndWriteBack()
    {
        t->exec(QStringLiteral("UPDATE tabel SET tabel_data = '2026-12-02 10:30:00' WHERE tabel_data = '2026-12-02'"));
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.open();
        Field *date = tabel.fieldByName(QStringLiteral("tabel_data"));
        const int first = tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 1));
        QVERIFY(first >= 0);
        tabel.moveTo(first);
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(date->asString(), dates::shortDate(QDate(2026, 12, 1)));
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_hour"), 4));
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 2), QTime(10, 30)));
        QVERIFY(date->asString().startsWith(dates::shortDate(QDate(2026, 12, 2)) + u' '));
        // A time of day survives a change of another column; a typed date has none.
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(5);
        tabel.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 5 AND tabel_data > '2026-12-02'")).toInt(), 1);
        date->setAsString(dates::shortDate(QDate(2026, 12, 9)));
        tabel.post();
        QCOMPARE(date->asDateTime(), QDateTime(QDate(2026, 12, 9), QTime(0, 0)));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = '2026-12-09'")).toInt(), 1);
        // Retyping the same date is no change.
        tabel.moveTo(tabel.locate(QStringLiteral("tabel_data"), QDate(2026, 12, 1)));
        date->setValue(QDate(2026, 12, 1));
        QVERIFY(!tabel.isModified());
    }

    void recordUpdatersRunBeforePostsAndMoves()
    {
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        QObject editor;
        QString typing = QStringLiteral("Нове");
        bool refuse = false;
        works.addRecordUpdater(&editor, [&] {
            if (refuse)
                throw ValidationError(QStringLiteral("ні"));
            if (!typing.isEmpty())
                works.fieldByName(QStringLiteral("f_rab"))->setValue(typing);
            typing.clear();
        });
        works.moveTo(1); // the typing goes into row 0 first and is posted with it
        QCOMPARE(works.currentRow(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Нове"));
        refuse = true;
        works.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Інше"));
        QVERIFY_THROWS_EXCEPTION(ValidationError, works.post());
        QVERIFY_THROWS_EXCEPTION(ValidationError, works.moveTo(0));
        QCOMPARE(works.currentRow(), 1);
        QCOMPARE(works.state(), Dataset::State::Edit);
        works.removeRecordUpdater(&editor);
        works.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 2")).toString(), QStringLiteral("Інше"));
    }

    void optimisticConcurrency()
    {
        auto other = t->openAnother();
        TableObject mine(&t->db());
        mine.setTableName(QStringLiteral("works"));
        mine.open();
        TableObject theirs(other.get());
        theirs.setTableName(QStringLiteral("works"));
        theirs.open();
        theirs.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Їхнє"));
        theirs.post();
        mine.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Моє"));
        try {
            mine.post();
            QFAIL("a stale row was written");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Conflict);
        }
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Їхнє"));
        QCOMPARE(mine.state(), Dataset::State::Edit);
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
