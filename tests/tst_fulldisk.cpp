// A post that finds no room left for the database file: a message saying so,
// the row kept in edit with what was typed, the file sound, and the same post
// going through once there is room again. SQLite's max_page_count stands in
// for the full disk.
#include "TestDatabase.h"

#include "data/TableObject.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

class TestFullDisk : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    int count(const QString &table) { return t->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    void typeRow(TableObject &tabel, int n)
    {
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(QDate(2000, 1, 1).addDays(n), QTime(0, 0)));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(n % 25);
    }

    // Leaves the file no room beyond the pages it has now.
    void fillDisk() { t->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(t->scalar(QStringLiteral("PRAGMA page_count")).toInt())); }
    void freeDisk() { t->exec(QStringLiteral("PRAGMA max_page_count = 1073741823")); }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Sqlite);
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
    }
    void cleanup() { t.reset(); }

    void postWithNoRoomKeepsTheRow()
    {
        const QString message = QStringLiteral("Зміни не записано: на диску немає місця для бази даних «%1». Звільніть місце й повторіть дію.")
                                    .arg(t->location());
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.open();
        fillDisk();
        int posted = 0;
        bool refused = false;
        for (; posted < 100000 && !refused; ++posted) {
            typeRow(tabel, posted);
            try {
                tabel.post();
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), message);
                refused = true;
            }
        }
        --posted;
        QVERIFY2(refused, "the file never ran out of room");
        QCOMPARE(tabel.state(), Dataset::State::Insert);
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), posted % 25);
        QCOMPARE(tabel.fieldByName(QStringLiteral("tabel_data"))->asDateTime().date(), QDate(2000, 1, 1).addDays(posted));
        QCOMPARE(count(QStringLiteral("tabel")), posted);
        QCOMPARE(t->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        // Trying again while the disk is still full changes nothing either.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, tabel.post());
        QCOMPARE(count(QStringLiteral("tabel")), posted);

        freeDisk();
        tabel.post();
        QCOMPARE(tabel.state(), Dataset::State::Browse);
        QCOMPARE(count(QStringLiteral("tabel")), posted + 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = ?"),
                           {QDate(2000, 1, 1).addDays(posted).toString(Qt::ISODate)}).toInt(), 1);
    }

    void changeWithNoRoomKeepsTheRow()
    {
        // A change that needs room of its own: the employee's row grows onto a new page.
        for (int n = 2; n < 400; ++n)
            t->addEmployee(n, QStringLiteral("П%1").arg(n), QStringLiteral("І"), QStringLiteral("Б"));
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        fillDisk();
        bool refused = false;
        int changed = 0;
        const QString longName = QStringLiteral("Довгопрізвищенк");
        for (int row = 0; row < works.rowCount() && !refused; ++row) {
            works.moveTo(row);
            works.fieldByName(QStringLiteral("o_rab"))->setValue(longName);
            works.fieldByName(QStringLiteral("name_rab"))->setValue(longName);
            try {
                works.post();
                ++changed;
            } catch (const DatabaseError &) {
                refused = true;
            }
        }
        QVERIFY2(refused, "the changes never needed another page");
        QCOMPARE(works.state(), Dataset::State::Edit);
        QCOMPARE(works.fieldByName(QStringLiteral("o_rab"))->asString(), longName);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE o_rab = ?"), {longName}).toInt(), changed);
        QCOMPARE(t->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        freeDisk();
        works.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE o_rab = ?"), {longName}).toInt(), changed + 1);
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
