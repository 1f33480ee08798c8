// zevra-test: both-engines
// Employee lists fetched on demand: a page of rows when they open, the next
// page by the key when the clerk scrolls on, and the rest whenever something
// needs every row (the last row, a search, a new row, a moved key), with no
// row lost and none twice. The employees go in out of their numbers' order,
// and every tenth is dismissed, so that the view of the employed has gaps.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "base/Errors.h"
#include "data/DataSource.h"
#include "data/RowSearch.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "recording/works.h"
#include "reportwindows/vibRep.h"
#include "widgets/DataGrid.h"
#include "widgets/DatasetModel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace zevra;
using zevra::data::Dataset;
using zevra::data::TableObject;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

namespace {

constexpr int employees = 700;

// The numbers of the rows fetched so far, fetching none.
QList<int> fetchedNumbers(const Dataset &dataset)
{
    QList<int> numbers;
    const int number = dataset.fieldByName(QStringLiteral("tab_N"))->index();
    for (int row = 0; row < dataset.rowCount(); ++row)
        numbers << dataset.cellValue(row, number).toInt();
    return numbers;
}

QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

int currentNumber(Dataset &dataset) { return int(dataset.fieldByName(QStringLiteral("tab_N"))->asInteger()); }

} // namespace

class TestOnDemand : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<zevra::test::MessageLog> messages;

    std::unique_ptr<TableObject> table(const QString &name, int page)
    {
        auto dataset = std::make_unique<TableObject>(&t->db());
        dataset->setTableName(name);
        dataset->setPageSize(page);
        return dataset;
    }
    // What the table holds, in its order, read whole.
    QList<int> allNumbers(const QString &name)
    {
        auto whole = table(name, 0);
        whole->open();
        return fetchedNumbers(*whole);
    }
    void addTableColumn()
    {
        QTest::addColumn<QString>("tableName");
        QTest::newRow("employee book") << QStringLiteral("works");
        QTest::newRow("the employed (view)") << QStringLiteral("Now_works");
    }
    static void newEmployee(Dataset &works, int number, const QString &surname)
    {
        works.fieldByName(QStringLiteral("tab_N"))->setValue(number);
        works.fieldByName(QStringLiteral("f_rab"))->setValue(surname);
        works.post();
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        // 337 is prime to 700: the numbers 1..700, each once, in a scrambled order.
        t->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
                               "INSERT INTO works (tab_N, f_rab, name_rab, o_rab) "
                               "SELECT (i * 337) % 700 + 1, 'Працівник' || ((i * 337) % 700 + 1), 'Іван', 'Петрович' FROM n"));
        t->exec(QStringLiteral("UPDATE works SET data_begin = ?"), {QStringLiteral("2020-01-15")});
        t->exec(QStringLiteral("UPDATE works SET data_end = ? WHERE tab_N % 10 = 0"), {QStringLiteral("2001-01-01")});
        t->exec(QStringLiteral("UPDATE works SET f_rab = ?, name_rab = ? WHERE tab_N = 651"),
                {QStringLiteral("Яворівська"), QStringLiteral("Оксана")});
        t->addReason(1, QStringLiteral("Лікарняний"));
        t->setPeriod(QDate(2026, 12, 1));
    }
    void cleanup()
    {
        if (messages)
            QVERIFY2(messages->count() == 0 || QTest::currentTestFailed(), qPrintable(messages->texts().join(u'\n')));
        messages.reset();
        t.reset();
    }

    // Page after page, then the rest: the table's rows in its order, each once,
    // whether the page divides the rows or not, and whatever the page size.
    void pagesAddUpToTheWholeTable_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<int>("page");
        for (const QString &name : {QStringLiteral("works"), QStringLiteral("Now_works")})
            for (const int page : {100, 7, 630, employees, 1000})
                QTest::addRow("%s, page %d", qPrintable(name), page) << name << page;
    }
    void pagesAddUpToTheWholeTable()
    {
        QFETCH(QString, tableName);
        QFETCH(int, page);
        const QList<int> whole = allNumbers(tableName);
        QCOMPARE(whole.size(), tableName == QStringLiteral("works") ? employees : employees - employees / 10);

        auto dataset = table(tableName, page);
        QSignalSpy announced(dataset.get(), &Dataset::rowsAboutToBeAppended);
        QSignalSpy appended(dataset.get(), &Dataset::rowsAppended);
        dataset->open();
        QCOMPARE(fetchedNumbers(*dataset), whole.mid(0, page));
        QCOMPARE(dataset->currentRow(), 0);
        // A page exactly as long as the rest cannot know yet that nothing follows.
        QCOMPARE(dataset->canFetchMore(), page <= whole.size());

        dataset->fetchMore();
        QCOMPARE(fetchedNumbers(*dataset), whole.mid(0, 2 * page));
        if (page < whole.size()) {
            QCOMPARE(appended.size(), 1);
            QCOMPARE(appended.first(), (QList<QVariant>{page, qMin(2 * page, int(whole.size())) - 1}));
            QCOMPARE(announced.first(), appended.first());
        }

        dataset->last();
        QCOMPARE(fetchedNumbers(*dataset), whole);
        QVERIFY(!dataset->canFetchMore());
        QCOMPARE(dataset->currentRow(), int(whole.size()) - 1);
        dataset->fetchMore(); // nothing left: nothing changes
        QCOMPARE(fetchedNumbers(*dataset), whole);
    }

    // first/next/eof walk every row, fetching as they go.
    void walkingReadsEveryRow_data() { addTableColumn(); }
    void walkingReadsEveryRow()
    {
        QFETCH(QString, tableName);
        auto dataset = table(tableName, 100);
        dataset->open();
        QList<int> walked;
        for (dataset->first(); !dataset->eof(); dataset->next())
            walked << currentNumber(*dataset);
        QCOMPARE(walked, allNumbers(tableName));
    }

    // locate and fetchUntil fetch what they need; refresh keeps a current row
    // beyond the first page current, and reads the rows afresh.
    void locateAndRefreshBeyondThePage_data() { addTableColumn(); }
    void locateAndRefreshBeyondThePage()
    {
        QFETCH(QString, tableName);
        const QList<int> whole = allNumbers(tableName);
        auto dataset = table(tableName, 100);
        dataset->open();
        const int at = dataset->locate(QStringLiteral("tab_N"), 651);
        QCOMPARE(at, int(whole.indexOf(651)));
        QVERIFY(dataset->rowCount() > at);
        QCOMPARE(dataset->locate(QStringLiteral("tab_N"), 5000), -1);
        QCOMPARE(fetchedNumbers(*dataset), whole);

        dataset->close();
        dataset->open();
        dataset->fetchUntil(350);
        QCOMPARE(dataset->rowCount(), 350);
        dataset->moveTo(320);
        const int current = currentNumber(*dataset);
        t->exec(QStringLiteral("UPDATE works SET f_rab = ? WHERE tab_N = ?"), {QStringLiteral("Оновлена"), current});
        dataset->refresh();
        QCOMPARE(dataset->currentRow(), 320);
        QCOMPARE(currentNumber(*dataset), current);
        QCOMPARE(dataset->fieldByName(QStringLiteral("f_rab"))->asString(), QStringLiteral("Оновлена"));
        QVERIFY(dataset->canFetchMore());
        dataset->last();
        QCOMPARE(fetchedNumbers(*dataset), whole);
    }

    // A new row, whatever its number, is there once when every row is read:
    // ours (added at the end or above the current row) and another clerk's.
    void newRowsAppearOnce_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<int>("number");
        QTest::newRow("appended, beyond every row") << true << 5000;
        QTest::newRow("appended, beyond the page") << true << 701;
        QTest::newRow("inserted above, beyond the page") << false << 900;
        QTest::newRow("appended, a gap within the page") << true << 0;
    }
    void newRowsAppearOnce()
    {
        QFETCH(bool, atEnd);
        QFETCH(int, number);
        auto works = table(QStringLiteral("works"), 100);
        works->open();
        works->moveTo(10);
        t->openAnother()->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (800, 'Інший')"));
        atEnd ? works->append() : works->insert();
        // The grid asking for more while the clerk types puts no rows after a new last row.
        works->fetchMore();
        QCOMPARE(works->currentRow(), atEnd ? works->rowCount() - 1 : 10);
        QCOMPARE(works->rowCount(), employees + 2);
        newEmployee(*works, number, QStringLiteral("Новенька"));
        QCOMPARE(currentNumber(*works), number);
        works->last();
        QList<int> fetched = fetchedNumbers(*works);
        QCOMPARE(fetched.count(number), 1);
        QCOMPARE(fetched.count(800), 1);
        QCOMPARE(fetched.size(), employees + 2);
        std::sort(fetched.begin(), fetched.end());
        QCOMPARE(fetched, allNumbers(QStringLiteral("works")));
    }

    // A row changed or deleted before the rest is fetched: the rest comes
    // after the last row fetched, not after the last row still there.
    void changesInAPartlyFetchedBook_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");
        QTest::newRow("a surname changed") << 40 << QStringLiteral("surname");
        QTest::newRow("a number moved beyond the page") << 40 << QStringLiteral("number");
        QTest::newRow("the last fetched number moved beyond") << 99 << QStringLiteral("number");
        QTest::newRow("a row deleted") << 40 << QStringLiteral("delete");
        QTest::newRow("the last fetched row deleted") << 99 << QStringLiteral("delete");
    }
    void changesInAPartlyFetchedBook()
    {
        QFETCH(int, row);
        QFETCH(QString, change);
        auto works = table(QStringLiteral("works"), 100);
        works->open();
        works->moveTo(row);
        QList<int> expected = range(1, employees);
        if (change == QStringLiteral("surname")) {
            works->edit();
            works->fieldByName(QStringLiteral("f_rab"))->setValue(QStringLiteral("Змінена"));
            works->post();
            QVERIFY(works->canFetchMore());
        } else if (change == QStringLiteral("number")) {
            works->edit();
            works->fieldByName(QStringLiteral("tab_N"))->setValue(9000);
            works->post();
            expected[row] = 9000;
        } else {
            works->remove();
            expected.removeAt(row);
            QVERIFY(works->canFetchMore());
            QCOMPARE(works->rowCount(), 99);
        }
        works->last();
        QCOMPARE(fetchedNumbers(*works), expected);
        if (change == QStringLiteral("surname"))
            QCOMPARE(works->cellValue(row, works->fieldByName(QStringLiteral("f_rab"))->index()).toString(), QStringLiteral("Змінена"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT COUNT(*) FROM works")).toInt(), int(expected.size()));
    }

    // The filter may refuse whole pages: opening still shows the first row it
    // takes, and each page asked for brings at least one more.
    void filterRefusingWholePages()
    {
        auto works = table(QStringLiteral("works"), 100);
        works->setFilterRecord([](Dataset &d) { return d.fieldByName(QStringLiteral("tab_N"))->asInteger() % 250 == 0; });
        works->setFiltered(true);
        works->open();
        QCOMPARE(fetchedNumbers(*works), (QList<int>{250}));
        works->fetchMore();
        QCOMPARE(fetchedNumbers(*works), (QList<int>{250, 500}));
        works->fetchMore();
        QCOMPARE(fetchedNumbers(*works), (QList<int>{250, 500}));
        QVERIFY(!works->canFetchMore());
    }

    // Only an order by the table's one key is read by pages; any other order
    // is read whole, as before.
    void otherOrdersAreReadWhole_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("index");
        QTest::newRow("employees by surname") << QStringLiteral("works") << QStringLiteral("f_rab");
        QTest::newRow("absences (a key of two columns)") << QStringLiteral("tabel") << QString();
    }
    void otherOrdersAreReadWhole()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, index);
        for (int n = 1; n <= 30; ++n)
            t->addAbsence(n, QDate(2026, 12, 1), 1, 8);
        auto dataset = table(tableName, 10);
        dataset->setIndexFieldNames(index);
        dataset->open();
        QVERIFY(!dataset->canFetchMore());
        QCOMPARE(dataset->rowCount(), t->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableName).toInt());
    }

    // The grid's model: the view asks for more, and rows are inserted after the last.
    void modelFetchesMore()
    {
        auto works = table(QStringLiteral("works"), 100);
        data::DataSource source(works.get());
        widgets::DatasetModel model;
        zevra::test::checkModelContract(&model);
        model.setDataSource(&source);
        works->open();
        QCOMPARE(model.rowCount(), 100);
        QVERIFY(model.canFetchMore({}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 200);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 100);
        QCOMPARE(inserted.first().at(2).toInt(), 199);
        QCOMPARE(model.index(199, 0).data().toInt(), 200);
        works->last();
        QCOMPARE(model.rowCount(), employees);
        QVERIFY(!model.canFetchMore({}));
    }

    // A page the database fails to give (here the view is gone a moment)
    // is told once, keeps the rows fetched, and is read again in full later.
    void aFailedPageLosesNoRow_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("the grid asks for more") << QStringLiteral("grid");
        QTest::newRow("Ctrl+End, the rest") << QStringLiteral("rest");
        QTest::newRow("the find box's search") << QStringLiteral("search");
        QTest::newRow("reading again") << QStringLiteral("refresh");
    }
    void aFailedPageLosesNoRow()
    {
        QFETCH(QString, operation);
        const QList<int> whole = allNumbers(QStringLiteral("Now_works"));
        const QString definition = t->isPostgres()
            ? QStringLiteral("CREATE VIEW Now_works AS ") + t->scalar(QStringLiteral("SELECT pg_get_viewdef('now_works')")).toString()
            : t->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Now_works'")).toString();
        QVERIFY(!definition.isEmpty());

        auto employed = table(QStringLiteral("Now_works"), 100);
        data::DataSource source(employed.get());
        DataGrid grid;
        zevra::test::checkModelContracts(&grid);
        grid.setDataSource(&source);
        employed->open();
        employed->fetchMore();
        const auto other = t->openAnother();
        other->exec(QStringLiteral("DROP VIEW Now_works"));
        if (operation == QStringLiteral("grid"))
            grid.model()->fetchMore({});
        else if (operation == QStringLiteral("rest"))
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        else if (operation == QStringLiteral("refresh"))
            QVERIFY_THROWS_EXCEPTION(zevra::Error, employed->refresh());
        else
            QVERIFY_THROWS_EXCEPTION(zevra::Error, data::RowSearch(*employed, QStringLiteral("tab_N"), QStringLiteral("f_rab"),
                                                                   QStringLiteral("name_rab")).matches(QStringLiteral("явор")));
        const bool thrown = operation == QStringLiteral("search") || operation == QStringLiteral("refresh");
        QCOMPARE(messages->count(), thrown ? 0 : 1);
        messages->clear();
        // Reading again found nothing to read: what it read (nothing) is what the grid shows.
        const int kept = operation == QStringLiteral("refresh") ? 0 : 200;
        QCOMPARE(fetchedNumbers(*employed), whole.mid(0, kept));
        QCOMPARE(grid.model()->rowCount(), kept);
        QCOMPARE(employed->currentRow(), kept ? 0 : -1);
        QVERIFY(employed->canFetchMore());
        // The view asks at every scroll: it is told once, not at each.
        QVERIFY(!grid.model()->canFetchMore({}) || operation != QStringLiteral("grid"));

        other->exec(definition);
        employed->fetchMore();
        QCOMPARE(fetchedNumbers(*employed), whole.mid(0, kept + 100));
        QCOMPARE(grid.model()->rowCount(), kept + 100);
        QCOMPARE(employed->currentRow(), 0);
        QVERIFY(grid.model()->canFetchMore({}));
        employed->last();
        QCOMPARE(fetchedNumbers(*employed), whole);
    }

    // The grid's own keys fetch what they move to: at the last fetched row
    // Down and Tab go on to the next employee rather than begin a new one.
    // (The grid is not shown, so the view's own fetching as it scrolls does
    // not stand in for the keys'.)
    void gridKeysFetchWhatTheyMoveTo_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("number");
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 6;
        QTest::newRow("Tab in the last column") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 6;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << employees;
    }
    void gridKeysFetchWhatTheyMoveTo()
    {
        QFETCH(int, pressed);
        QFETCH(int, modifiers);
        QFETCH(int, number);
        auto works = table(QStringLiteral("works"), 5);
        data::DataSource source(works.get());
        DataGrid grid;
        zevra::test::checkModelContracts(&grid);
        grid.resize(1600, 300); // every column in sight: no scrolling sideways, which fetches too
        grid.setDataSource(&source);
        works->open();
        QVERIFY(grid.goToRow(4));
        if (pressed == Qt::Key_Tab)
            QTest::keyClick(&grid, Qt::Key_End);
        QTest::keyClick(&grid, Qt::Key(pressed), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(works->state(), Dataset::State::Browse);
        QVERIFY(works->currentRow() > 4);
        QCOMPARE(currentNumber(*works), number ? number : works->currentRow() + 1);
        QCOMPARE(fetchedNumbers(*works), range(1, works->rowCount()));
        QCOMPARE(messages->count(), 0);
    }

    // The three windows: a page on opening; the find box finds an employee
    // beyond it; Ctrl+End goes to the very last; Down at the last fetched row
    // goes on to the next one rather than begin a new row.
    void windowsFetchOnDemand_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("employee book") << QStringLiteral("works");
        QTest::newRow("report window") << QStringLiteral("report");
        QTest::newRow("timesheet") << QStringLiteral("tabel");
    }
    void windowsFetchOnDemand()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> w;
        QString tableName = QStringLiteral("works");
        if (window == QStringLiteral("works")) {
            w = std::make_unique<TfWorks>(t->db(), nullptr);
        } else if (window == QStringLiteral("report")) {
            w = std::make_unique<TfReport>(t->db(), nullptr);
        } else {
            w = std::make_unique<TfTabel>(t->db(), QDate(2026, 12, 1));
            tableName = QStringLiteral("Now_works");
        }
        zevra::test::checkModelContracts(w.get());
        const QList<int> whole = allNumbers(tableName);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto *grid = w->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        Dataset *dataset = grid->dataset();
        QCOMPARE(dataset->rowCount(), Dataset::gridPage);
        QVERIFY(dataset->canFetchMore());
        grid->setFocus();
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid));

        key(Qt::Key_F, Qt::ControlModifier);
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("findBox"));
        QVERIFY(box && box->isVisible());
        // The database finds them: the rows are fetched as far as the match, in order, each once.
        dataset->setPageSize(50);
        dataset->close();
        dataset->open();
        zevra::test::typeText(QStringLiteral("12"));
        QCOMPARE(currentNumber(*dataset), 12);
        QCOMPARE(dataset->rowCount(), 50);
        box->clear();
        zevra::test::typeText(QStringLiteral("явор"));
        QCOMPARE(currentNumber(*dataset), 651);
        QCOMPARE(fetchedNumbers(*dataset), whole.mid(0, dataset->rowCount()));
        box->clear();
        zevra::test::typeText(QStringLiteral("699"));
        QCOMPARE(currentNumber(*dataset), 699);
        key(Qt::Key_Escape);
        QCOMPARE(fetchedNumbers(*dataset), whole.mid(0, dataset->rowCount()));
        // With every row fetched, the search is in memory and finds the same.
        dataset->fetchRest();
        key(Qt::Key_F, Qt::ControlModifier);
        box->clear();
        zevra::test::typeText(QStringLiteral("явор"));
        QCOMPARE(currentNumber(*dataset), 651);
        key(Qt::Key_Escape);
        QCOMPARE(fetchedNumbers(*dataset), whole);

        // Again from a fresh first page, by the keys alone.
        dataset->setPageSize(50);
        dataset->close();
        dataset->open();
        grid->setFocus();
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid));
        // The view itself fetches pages while the last fetched row is in sight.
        QVERIFY(dataset->canFetchMore());
        const int fetched = dataset->rowCount();
        grid->goToRow(fetched - 1);
        key(Qt::Key_Down);
        QCOMPARE(dataset->currentRow(), fetched);
        QCOMPARE(currentNumber(*dataset), whole.at(fetched));
        QCOMPARE(dataset->state(), Dataset::State::Browse);
        const int rows = dataset->rowCount();
        grid->goToRow(rows - 1);
        key(Qt::Key_PageDown);
        QVERIFY(dataset->currentRow() > rows - 1);
        QCOMPARE(currentNumber(*dataset), whole.at(dataset->currentRow()));
        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(currentNumber(*dataset), whole.last());
        QCOMPARE(fetchedNumbers(*dataset), whole);
        QCOMPARE(dataset->state(), Dataset::State::Browse);
    }
};

QTEST_MAIN(TestOnDemand)
#include "tst_ondemand.moc"
