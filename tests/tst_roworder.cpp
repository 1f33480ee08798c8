// zevra-test: both-engines
// Several clerks count rows with the keyboard, so every list shows its rows in
// one order on both engines, whatever an engine does with a row it updates
// (PostgreSQL moves it to the end of the table's storage): the books by number,
// one employee's absences by date, the reports likewise. The rows go in out of
// that order, so that the order of insertion cannot pass for it.
#include "MessageLog.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "recording/works.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QtTest>

using namespace zevra;
using zevra::data::Dataset;
using zevra::data::TableObject;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

namespace {

QDate dec(int day) { return QDate(2026, 12, day); }

QStringList column(Dataset &dataset, const QString &field)
{
    QStringList values;
    for (dataset.first(); !dataset.eof(); dataset.next())
        values << dataset.fieldByName(field)->asString();
    return values;
}

QStringList gridColumn(DataGrid *grid, int column)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

} // namespace

class TestRowOrder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<zevra::test::MessageLog> messages;

    // What a table object on `table` lists in `field`, read afresh.
    QStringList listed(const QString &table, const QString &field)
    {
        TableObject dataset(&t->db());
        dataset.setTableName(table);
        dataset.open();
        return column(dataset, field);
    }

    // The current cell's text typed over, as a clerk does it.
    static void replaceCell(const QString &text)
    {
        QTest::keyClick(focus(), Qt::Key_F2);
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        zevra::test::typeText(text);
    }

    template<typename Window>
    std::unique_ptr<Window> openBook()
    {
        auto window = std::make_unique<Window>(t->db());
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(3, QStringLiteral("Бойко"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addReason(3, QStringLiteral("Відрядження"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, dec(3), 3, 8);
        t->addAbsence(1, dec(1), 1, 8);
        t->addAbsence(1, dec(2), 2, 4);
        t->addAbsence(2, dec(5), 1, 8);
        t->setPeriod(dec(1));
    }
    void cleanup()
    {
        t.reset();
        messages.reset();
    }

    // Another clerk's update, or our own post, leaves the order as it was.
    void booksKeepTheirOrderAfterAnUpdate_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("update");
        QTest::newRow("a reason renamed") << QStringLiteral("reason") << QStringLiteral("id_nevih")
                                          << QStringLiteral("UPDATE reason SET name_nevih = 'Відпустка щорічна' WHERE id_nevih = 1");
        QTest::newRow("a surname changed") << QStringLiteral("works") << QStringLiteral("tab_N")
                                           << QStringLiteral("UPDATE works SET f_rab = 'Шевчук' WHERE tab_N = 1");
        QTest::newRow("the employed, a surname changed") << QStringLiteral("Now_works") << QStringLiteral("tab_N")
                                                         << QStringLiteral("UPDATE works SET f_rab = 'Шевчук' WHERE tab_N = 1");
    }
    void booksKeepTheirOrderAfterAnUpdate()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, update);
        const QStringList byNumber{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QCOMPARE(listed(table, key), byNumber);
        auto other = t->openAnother();
        other->exec(update);
        QCOMPARE(listed(table, key), byNumber);
    }

    void postedChangeKeepsTheOrder()
    {
        TableObject reason(&t->db());
        reason.setTableName(QStringLiteral("reason"));
        reason.open();
        reason.first();
        reason.fieldByName(QStringLiteral("name_nevih"))->setAsString(QStringLiteral("Відпустка щорічна"));
        reason.post();
        // The row just posted stays where it was until the rows are read again, and then too.
        QCOMPARE(column(reason, QStringLiteral("id_nevih")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        reason.refresh();
        QCOMPARE(column(reason, QStringLiteral("id_nevih")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(column(reason, QStringLiteral("name_nevih")).first(), QStringLiteral("Відпустка щорічна"));
    }

    // The timesheet's detail table, declared as the window declares it: one
    // employee's absences by date, after a change to one of them too.
    void oneEmployeesAbsencesByDate()
    {
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setServerFilter(QStringLiteral("tabel_tab_N = ?"), {1});
        tabel.open();
        const QStringList byDate{QStringLiteral("01.12.2026"), QStringLiteral("02.12.2026"), QStringLiteral("03.12.2026")};
        QCOMPARE(column(tabel, QStringLiteral("tabel_data")), byDate);
        tabel.first();
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(2);
        tabel.post();
        tabel.refresh();
        QCOMPARE(column(tabel, QStringLiteral("tabel_data")), byDate);
        QCOMPARE(column(tabel, QStringLiteral("tabel_hour")).first(), QStringLiteral("2"));
    }

    void undatedAbsencesComeFirst()
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (3, NULL, 1, 1)"));
        t->addAbsence(3, dec(9), 1, 2);
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (3, NULL, 2, 3)"));
        TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setServerFilter(QStringLiteral("tabel_tab_N = ?"), {3});
        tabel.open();
        QCOMPARE(column(tabel, QStringLiteral("tabel_hour")), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")}));
    }

    // The books as the clerk sees them: a row renamed by keys stays in its place,
    // in the window and when the window is opened again.
    void reasonBookAfterARename()
    {
        auto window = openBook<TfReason>();
        QVERIFY(window);
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid));
        const QStringList byNumber{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QCOMPARE(gridColumn(grid, 0), byNumber);
        key(Qt::Key_Tab);
        replaceCell(QStringLiteral("Відпустка щорічна"));
        key(Qt::Key_Down);
        QCOMPARE(messages->texts(), QStringList());
        QCOMPARE(gridColumn(grid, 0), byNumber);
        window.reset();
        window = openBook<TfReason>();
        grid = window->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        QCOMPARE(gridColumn(grid, 0), byNumber);
        QCOMPARE(gridColumn(grid, 1).first(), QStringLiteral("Відпустка щорічна"));
    }

    void employeeBookAfterASurnameChange()
    {
        auto window = openBook<TfWorks>();
        QVERIFY(window);
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid));
        const QStringList byNumber{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QCOMPARE(gridColumn(grid, 0), byNumber);
        key(Qt::Key_Tab);
        replaceCell(QStringLiteral("Шевчук"));
        key(Qt::Key_Down);
        QCOMPARE(messages->texts(), QStringList());
        window.reset();
        window = openBook<TfWorks>();
        grid = window->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        QCOMPARE(gridColumn(grid, 0), byNumber);
        QCOMPARE(gridColumn(grid, 1).first(), QStringLiteral("Шевчук"));
    }

    // The timesheet's lower grid: by date after a posted change, and a row just
    // added stays where it was typed until the employee's rows are read again.
    void timesheetLowerGridByDate()
    {
        TfTabel window(t->db(), dec(1));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *upper = window.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        auto *lower = window.findChild<DataGrid *>(QStringLiteral("DBGrid2"));
        QTRY_COMPARE(focus(), static_cast<QWidget *>(lower));
        QCOMPARE(gridColumn(upper, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        const QStringList byDate{QStringLiteral("01.12.2026"), QStringLiteral("02.12.2026"), QStringLiteral("03.12.2026")};
        QCOMPARE(gridColumn(lower, 0), byDate);

        // Hours of the first absence changed and posted.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        replaceCell(QStringLiteral("6"));
        key(Qt::Key_Down);
        QCOMPARE(messages->texts(), QStringList());
        QCOMPARE(gridColumn(lower, 0), byDate);

        // A new absence dated before the others, typed at the end: another
        // reason than that day's, which would be the same absence twice.
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Down);
        key(Qt::Key_Home);
        zevra::test::typeText(QStringLiteral("01122026"));
        key(Qt::Key_Tab);
        key(Qt::Key_F4);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        key(Qt::Key_Tab);
        zevra::test::typeText(QStringLiteral("1"));
        key(Qt::Key_Up);
        QCOMPARE(messages->texts(), QStringList());
        QCOMPARE(gridColumn(lower, 0), byDate + QStringList{QStringLiteral("01.12.2026")});

        // Another employee and back: read again, by date.
        window.tNowWorks.moveTo(1);
        window.tNowWorks.moveTo(0);
        QCOMPARE(gridColumn(lower, 0), (QStringList{QStringLiteral("01.12.2026"), QStringLiteral("01.12.2026"),
                                                     QStringLiteral("02.12.2026"), QStringLiteral("03.12.2026")}));
        QCOMPARE(gridColumn(lower, 2), (QStringList{QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("8")}));
        QCOMPARE(messages->texts(), QStringList());
    }

    void timesheetReportByNumberAndDate()
    {
        auto other = t->openAnother();
        other->exec(QStringLiteral("UPDATE works SET f_rab = 'Шевчук' WHERE tab_N = 1"));
        other->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 6 WHERE tabel_tab_N = 1 AND tabel_hour = 8 AND tabel_id_nevih = 1"));
        TqrWorks1 report(t->db(), nullptr);
        report.openFor(QDateTime(dec(1), QTime(0, 0)), QDateTime(dec(31), QTime(0, 0)));
        QCOMPARE(column(*report.qWorks, QStringLiteral("tab_N")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        report.qWorks->first();
        QCOMPARE(column(*report.qReasom, QStringLiteral("tabel_data")),
                 (QStringList{QStringLiteral("01.12.2026"), QStringLiteral("02.12.2026"), QStringLiteral("03.12.2026")}));
    }

    void chartSlicesByReasonNumber()
    {
        auto other = t->openAnother();
        other->exec(QStringLiteral("UPDATE reason SET name_nevih = 'Щорічна відпустка' WHERE id_nevih = 1"));
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(QDateTime(dec(1), QTime(0, 0)), QDateTime(dec(31), QTime(0, 0)));
        QCOMPARE(column(*report.qReasom, QStringLiteral("name")),
                 (QStringList{QStringLiteral("Щорічна відпустка"), QStringLiteral("Лікарняний"), QStringLiteral("Відрядження")}));
    }

    // A query's own closing semicolon does not swallow the order it runs with,
    // and a new text keeps it.
    void queryRunsWithItsOrder()
    {
        data::QueryObject query(&t->db());
        query.setOrderBy(QStringLiteral("id_nevih DESC"));
        query.setSql(QStringList{QStringLiteral("SELECT id_nevih FROM reason"), QStringLiteral("WHERE id_nevih > :least;  ")});
        query.setParameter(QStringLiteral("least"), 0);
        query.open();
        QCOMPARE(column(query, QStringLiteral("id_nevih")), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(query.sql().last(), QStringLiteral("WHERE id_nevih > :least;  "));
    }
};

QTEST_MAIN(TestRowOrder)
#include "tst_roworder.moc"
