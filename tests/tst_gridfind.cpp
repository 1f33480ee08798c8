// zevra-test: both-engines
// Finding an employee as a clerk types: the search over a dataset's rows, and
// the find box over the grids of the timesheet and the employee book.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/RowSearch.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "recording/works.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

class TestGridFind : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<zevra::test::MessageLog> messages;

    // Every row of the employees and the absences, to show a search changed nothing.
    QStringList snapshot()
    {
        QStringList rows;
        for (const QString &sql : {QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab FROM works ORDER BY tab_N"),
                                   QStringLiteral("SELECT tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour FROM tabel ORDER BY 1, 2")}) {
            QSqlQuery q = t->db().exec(sql);
            while (q.next())
                rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        }
        return rows;
    }
    static int currentNumber(DataGrid *grid) { return grid->model()->index(grid->dataset()->currentRow(), 0).data().toInt(); }
    static QLineEdit *findBox(QWidget *window) { return window->findChild<QLineEdit *>(QStringLiteral("findBox")); }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"));
        t->addEmployee(2, QStringLiteral("шевчук"), QStringLiteral("Іван"));
        t->addEmployee(12, QStringLiteral("Д'яченко"), QStringLiteral("Олена"));
        t->addEmployee(31, QStringLiteral("Бойко"), QStringLiteral("Шевон"));
        t->addEmployee(120, QStringLiteral("Українка"), QStringLiteral("Леся"));
        t->addReason(1, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
    }
    void cleanup()
    {
        QVERIFY2(messages->count() == 0 || QTest::currentTestFailed(), qPrintable(messages->texts().join(u'\n')));
        messages.reset();
        t.reset();
    }

    void searchOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("a number exactly, then as a start") << QStringLiteral("1") << QList<int>{1, 12, 120};
        QTest::newRow("a longer number") << QStringLiteral("12") << QList<int>{12, 120};
        QTest::newRow("no such number") << QStringLiteral("7") << QList<int>{};
        QTest::newRow("surnames first, then names") << QStringLiteral("шев") << QList<int>{1, 2, 31};
        QTest::newRow("another letter case") << QStringLiteral("ШЕВЧУК") << QList<int>{2};
        QTest::newRow("typewriter apostrophe") << QStringLiteral("д'я") << QList<int>{12};
        QTest::newRow("right quotation mark") << QStringLiteral("Д’Я") << QList<int>{12};
        QTest::newRow("letter apostrophe") << QStringLiteral("дʼяч") << QList<int>{12};
        QTest::newRow("backtick") << QStringLiteral("д`я") << QList<int>{12};
        QTest::newRow("a name") << QStringLiteral("лес") << QList<int>{120};
        QTest::newRow("spaces around") << QStringLiteral("  бойко ") << QList<int>{31};
        QTest::newRow("nothing typed") << QStringLiteral("") << QList<int>{};
        QTest::newRow("not the middle of a word") << QStringLiteral("ченко") << QList<int>{};
    }
    // The same order whether the rows are all in memory or the database is
    // asked (a dataset read a row at a time, the rest not fetched yet).
    void searchOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, numbers);
        for (const int page : {0, 1}) {
            data::TableObject works(&t->db());
            works.setTableName(QStringLiteral("works"));
            works.setIndexFieldNames(QStringLiteral("tab_N"));
            works.setPageSize(page);
            works.open();
            QCOMPARE(works.canFetchMore(), page > 0);
            data::RowSearch search(works, QStringLiteral("tab_N"), QStringLiteral("f_rab"), QStringLiteral("name_rab"));
            QList<int> found;
            for (const qint64 number : search.matches(typed)) {
                found << int(number);
                const int row = search.rowOf(number);
                QVERIFY(row >= 0);
                QCOMPARE(works.cellValue(row, 0).toLongLong(), number);
            }
            QCOMPARE(found, numbers);

            // A row changed after the first search is found by its new name.
            works.moveTo(works.locate(QStringLiteral("tab_N"), 120));
            works.edit();
            works.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Шевелюк"));
            works.post();
            QCOMPARE(search.matches(QStringLiteral("шевел")), QList<qint64>{120});
            works.edit();
            works.fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Українка"));
            works.post();
        }
    }

    // The keys the database keeps are the search's own, whoever writes the
    // employees: this program, or the engine's own client (sqlite3, psql).
    void keysFollowEveryWrite_data()
    {
        QTest::addColumn<bool>("anotherProgram");
        QTest::newRow("this program") << false;
        QTest::newRow("another program") << true;
    }
    void keysFollowEveryWrite()
    {
        QFETCH(bool, anotherProgram);
        const auto write = [&](const QString &sql) {
            if (anotherProgram)
                QCOMPARE(t->runEngineClient(sql), 0);
            else
                t->exec(sql);
        };
        // Every capital of the Ukrainian alphabet and some of others, each apostrophe, spaces around.
        write(QStringLiteral("INSERT INTO works (tab_N, f_rab, name_rab) VALUES "
                             "(500, ' АБВГҐДЕЄЖЗИІЇ', 'ЙКЛМНОПРСТУФХЦЧ'), (501, 'ШЩЬЮЯЁЪЫЭЎЂ', 'Ja`n O’Neil'), "
                             "(502, 'Вʼюн', NULL), (503, 'QWERTYUIOPASDFG', 'HJKLZXCVBNM')"));
        write(QStringLiteral("UPDATE works SET f_rab = 'Ґудзь' WHERE tab_N = 503"));
        write(QStringLiteral("UPDATE works SET tab_N = 504 WHERE tab_N = 502"));
        write(QStringLiteral("DELETE FROM works WHERE tab_N = 31"));
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT w.tab_N, w.f_rab, w.name_rab, s.surname_key, s.name_key FROM works w "
                                                  "LEFT JOIN works_search s ON s.tab_N = w.tab_N ORDER BY w.tab_N"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            QCOMPARE(q.value(3).toString(), data::RowSearch::searchKey(q.value(1).toString()));
            QCOMPARE(q.value(4).toString(), data::RowSearch::searchKey(q.value(2).toString()));
        }
        QCOMPARE(rows, 8);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works_search")).toInt(), rows);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works_search WHERE tab_N IN (31, 502)")).toInt(), 0);

        data::TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.setIndexFieldNames(QStringLiteral("tab_N"));
        works.setPageSize(1);
        works.open();
        data::RowSearch search(works, QStringLiteral("tab_N"), QStringLiteral("f_rab"), QStringLiteral("name_rab"));
        QCOMPARE(search.matches(QStringLiteral("ґуд")), QList<qint64>{503});
        QCOMPARE(search.matches(QStringLiteral("JA'N O’N")), QList<qint64>{501});
        QCOMPARE(search.matches(QStringLiteral("вʼю")), QList<qint64>{504});
        QCOMPARE(search.matches(QStringLiteral("50")), (QList<qint64>{500, 501, 503, 504}));
        QCOMPARE(search.matches(QStringLiteral("0")), QList<qint64>{});
        QCOMPARE(search.matches(QStringLiteral("050")), QList<qint64>{});
        QCOMPARE(search.matches(QStringLiteral("%")), QList<qint64>{});
    }

    void findBoxInTheEmployeeBook()
    {
        const QStringList before = snapshot();
        TfWorks w(t->db(), nullptr);
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *grid = w.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        grid->setFocus();
        QTRY_COMPARE(focus(), grid);

        key(Qt::Key_F, Qt::ControlModifier);
        QLineEdit *box = findBox(&w);
        QVERIFY(box && box->isVisible());
        QCOMPARE(focus(), box);
        QCOMPARE(box->placeholderText(), QStringLiteral("Прізвище або табельний номер"));
        // It lies over rows, never over the column titles.
        QVERIFY(box->geometry().top() >= grid->horizontalHeader()->geometry().bottom());

        zevra::test::typeText(QStringLiteral("шев"));
        QCOMPARE(currentNumber(grid), 1);
        key(Qt::Key_F3);
        QCOMPARE(currentNumber(grid), 2);
        key(Qt::Key_F3);
        QCOMPARE(currentNumber(grid), 31);
        key(Qt::Key_F3); // round to the first again
        QCOMPARE(currentNumber(grid), 1);
        key(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(currentNumber(grid), 31);

        // A number by its start; Esc closes the box and leaves the row.
        box->clear();
        zevra::test::typeText(QStringLiteral("12"));
        QCOMPARE(currentNumber(grid), 12);
        key(Qt::Key_Escape);
        QVERIFY(!box->isVisible());
        QCOMPARE(focus(), grid);
        QCOMPARE(currentNumber(grid), 12);
        QVERIFY(w.isVisible());
        QVERIFY(!grid->dataset()->isEditing());
        w.close();
        QCOMPARE(snapshot(), before);
    }

    void typingInTheTimesheetsSurnameColumn()
    {
        const QStringList before = snapshot();
        TfTabel w(t->db(), QDate(2026, 12, 1));
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *upper = w.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        upper->setFocus();
        upper->setCurrentColumn(1);
        QTRY_COMPARE(focus(), upper);

        zevra::test::typeText(QStringLiteral("Укр"));
        QLineEdit *box = findBox(&w);
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Укр"));
        QCOMPARE(currentNumber(upper), 120);
        key(Qt::Key_Return);
        QCOMPARE(focus(), upper);
        QCOMPARE(currentNumber(upper), 120);
        QCOMPARE(snapshot(), before);
    }

    // The clerk is in the absences' grid: Ctrl+F still finds among the employees.
    void findFromTheAbsencesGrid()
    {
        const QStringList before = snapshot();
        TfTabel w(t->db(), QDate(2026, 12, 1));
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *upper = w.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        auto *lower = w.findChild<DataGrid *>(QStringLiteral("DBGrid2"));
        lower->setFocus();
        QTRY_COMPARE(focus(), lower);

        key(Qt::Key_F, Qt::ControlModifier);
        QLineEdit *box = findBox(&w);
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->parentWidget(), upper);
        zevra::test::typeText(QStringLiteral("д’я"));
        QCOMPARE(currentNumber(upper), 12);
        QVERIFY(!lower->dataset()->isEditing());
        key(Qt::Key_Escape);
        QCOMPARE(currentNumber(upper), 12);
        QCOMPARE(snapshot(), before);
    }

    void aRowInEditMustPassItsCheckFirst()
    {
        // As a click on another employee: the absence in edit is posted through
        // the date check, and a refusal keeps both grids where they were.
        TfTabel w(t->db(), QDate(2026, 12, 1));
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *upper = w.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        auto *lower = w.findChild<DataGrid *>(QStringLiteral("DBGrid2"));
        QCOMPARE(currentNumber(upper), 1);
        data::Dataset *absences = lower->dataset();
        absences->edit();
        absences->fieldByName(QStringLiteral("tabel_data"))->setValue(QDateTime(QDate(2026, 11, 5), QTime(0, 0)));

        upper->setFocus();
        key(Qt::Key_F, Qt::ControlModifier);
        zevra::test::typeText(QStringLiteral("Бой"));
        // Said once: the box closes, and the clerk mends the row.
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("Введена дата не доривнює даті робочого періоду"));
        messages->clear();
        QVERIFY(!findBox(&w)->isVisible());
        QCOMPARE(currentNumber(upper), 1);
        QVERIFY(absences->isEditing());
        absences->cancel();
        QCOMPARE(t->scalar(QStringLiteral("SELECT tabel_data FROM tabel")).toString().left(10), QStringLiteral("2026-12-01"));
    }
};

QTEST_MAIN(TestGridFind)
#include "tst_gridfind.moc"
