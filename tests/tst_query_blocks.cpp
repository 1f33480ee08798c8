// zevra-test: both-engines
// A detail query read for a block of its master's rows at once shows each
// master row exactly the rows that the query run for that row alone shows:
// across the blocks' edges, with master keys missing in the range, when the
// master moves back, and after the data changes and the query opens again.
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "data/Field.h"
#include "data/QueryObject.h"

#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

const QStringList absences{QStringLiteral("SELECT tabel_tab_N, tabel_data, tabel_hour FROM tabel")};

QStringList rowsOf(data::QueryObject &q)
{
    QStringList rows;
    for (q.first(); !q.eof(); q.next())
        rows << q.fieldByName(QStringLiteral("tabel_tab_N"))->asString() + u' ' + q.fieldByName(QStringLiteral("tabel_data"))->asString()
                    + u' ' + q.fieldByName(QStringLiteral("tabel_hour"))->asString();
    return rows;
}

} // namespace

class TestQueryBlocks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        for (int n = 1; n <= 9; ++n) {
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
            for (int d = 1; d <= n % 3 + (n == 4 ? 2 : 0); ++d)
                t->addAbsence(n, QDate(2026, 3, 10 - d), 1, d);
        }
    }
    void cleanup() { t.reset(); }

    void blockRowsAreEachMastersOwn_data()
    {
        QTest::addColumn<int>("blockRows");
        QTest::newRow("one a block") << 1;
        QTest::newRow("three a block") << 3;
        QTest::newRow("all in one") << 100;
    }
    void blockRowsAreEachMastersOwn()
    {
        QFETCH(int, blockRows);
        data::QueryObject works(&t->db());
        works.setObjectName(QStringLiteral("works"));
        // Employee 4 is in the key range but not among the master's rows.
        works.setSql(QStringLiteral("SELECT tab_N FROM works WHERE tab_N <> 4"));
        works.setOrderBy(QStringLiteral("tab_N"));
        data::DataSource source(&works);
        auto makeDetail = [&](bool blocks) {
            auto q = std::make_unique<data::QueryObject>(&t->db());
            q->setSql(absences + QStringList{QStringLiteral("WHERE tabel_tab_N = :tab_N AND tabel_data >= :DateBegin")});
            q->setOrderBy(QStringLiteral("tabel_data, tabel_hour"));
            q->setMasterSource(&source);
            if (blocks)
                q->setBlockSql(absences + QStringList{QStringLiteral("WHERE tabel_tab_N BETWEEN :KeyFirst AND :KeyLast AND tabel_data >= :DateBegin")},
                               QStringLiteral("tab_N"), QStringLiteral("tabel_tab_N"), blockRows);
            q->setParameter(QStringLiteral("DateBegin"), QStringLiteral("2026-03-08"));
            return q;
        };
        auto single = makeDetail(false);
        auto block = makeDetail(true);
        works.open();
        single->open();
        block->open();
        auto compareAll = [&](bool backwards) {
            const int count = works.rowCount();
            for (int i = 0; i < count; ++i) {
                works.moveTo(backwards ? count - 1 - i : i);
                QCOMPARE(rowsOf(*block), rowsOf(*single));
            }
        };
        compareAll(false);
        compareAll(true);
        // New rows are seen once the query opens again, not from the rows read before.
        t->addAbsence(2, QDate(2026, 3, 20), 1, 5);
        block->close();
        single->close();
        block->open();
        single->open();
        works.moveTo(1);
        QCOMPARE(rowsOf(*single).size(), 3);
        compareAll(false);
    }
};

QTEST_MAIN(TestQueryBlocks)
#include "tst_query_blocks.moc"
