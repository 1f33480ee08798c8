// ":name" parameters of a query text and what is no parameter: quoted text,
// quoted names, comments of both kinds, PostgreSQL casts.
#include "data/SqlParameters.h"

#include <QtTest>

using namespace zevra::data;

class TestSqlParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("occurrences");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one name") << "SELECT * FROM works WHERE tab_N = :tab" << "SELECT * FROM works WHERE tab_N = ?"
                                  << QStringList{"tab"} << QStringList{"tab"};
        QTest::newRow("a name twice, either case") << "WHERE a >= :Beg AND b <= :END AND c <> :beg" << "WHERE a >= ? AND b <= ? AND c <> ?"
                                                   << QStringList{"beg", "end", "beg"} << QStringList{"Beg", "END"};
        QTest::newRow("quoted text") << "SELECT ':no', 'it''s :no', :yes" << "SELECT ':no', 'it''s :no', ?"
                                     << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("quoted name") << "SELECT \":no\" FROM t WHERE x = :yes" << "SELECT \":no\" FROM t WHERE x = ?"
                                     << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("cast") << "SELECT :d::date" << "SELECT ?::date" << QStringList{"d"} << QStringList{"d"};
        QTest::newRow("line comment") << "SELECT 1 -- :no\nWHERE x = :yes" << "SELECT 1 -- :no\nWHERE x = ?"
                                      << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("block comment") << "SELECT /* :no */ :yes" << "SELECT /* :no */ ?" << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("block comment over lines") << "SELECT 1 /* first :no\n  then :no2 */ WHERE x = :yes"
                                                  << "SELECT 1 /* first :no\n  then :no2 */ WHERE x = ?"
                                                  << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("name right after a block comment") << "SELECT /**/:yes" << "SELECT /**/?" << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("block comment ends at its first close") << "SELECT /* a /* b */ :yes */" << "SELECT /* a /* b */ ? */"
                                                               << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("quote inside a block comment") << "SELECT /* it's :no */ :yes" << "SELECT /* it's :no */ ?"
                                                      << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("line comment inside a block comment") << "SELECT /* -- */ :yes" << "SELECT /* -- */ ?"
                                                             << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("block opener inside a line comment") << "SELECT 1 -- /*\n, :yes -- */" << "SELECT 1 -- /*\n, ? -- */"
                                                            << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("block opener in quoted text") << "SELECT '/*', :yes, '*/'" << "SELECT '/*', ?, '*/'"
                                                     << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("unclosed block comment") << "SELECT :yes /* :no" << "SELECT ? /* :no" << QStringList{"yes"} << QStringList{"yes"};
        QTest::newRow("division and product") << "SELECT :a/:b*:c" << "SELECT ?/?*?" << QStringList{"a", "b", "c"}
                                               << QStringList{"a", "b", "c"};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QStringList, occurrences);
        QFETCH(QStringList, names);
        const ParsedSql parsed = parseParameters(text);
        QCOMPARE(parsed.sql, sql);
        QCOMPARE(parsed.occurrences, occurrences);
        QCOMPARE(parsed.names, names);
    }
};

QTEST_GUILESS_MAIN(TestSqlParameters)
#include "tst_sqlparameters.moc"
