// zevra-test: both-engines
// The data-aware grid driven by real key and mouse events over a real
// database: in-place editing, the date mask, the lookup list, Tab, Insert,
// Down, Esc, Ctrl+Delete, posting on row moves, refusals, read-only grids.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "widgets/DataGrid.h"
#include "widgets/DatasetModel.h"
#include "widgets/LookupEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using namespace zevra::data;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;
using zevra::widgets::DatasetModel;
using zevra::widgets::LookupEditor;

namespace {

// A window like the timesheet's lower half: one employee's absences, the
// reason picked by name, hours limited to a working day.
class AbsenceWindow : public QWidget
{
public:
    explicit AbsenceWindow(Database &db)
        : works(&db), reasons(&db), tabel(&db), dsWorks(&works), dsTabel(&tabel)
    {
        works.setObjectName(QStringLiteral("works"));
        works.setTableName(QStringLiteral("works"));
        works.setReadOnly(true);
        reasons.setObjectName(QStringLiteral("reasons"));
        reasons.setTableName(QStringLiteral("reason"));
        reasons.setReadOnly(true);
        tabel.setObjectName(QStringLiteral("tabel"));
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.setIndexFieldNames(QStringLiteral("tabel_tab_N"));
        tabel.setMasterFields(QStringLiteral("tab_N"));
        tabel.setMasterSource(&dsWorks);
        tabel.addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_data"), FieldType::DateTime);
        tabel.addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
        tabel.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt)->setRange(0, 24);
        tabel.addLookupField(QStringLiteral("Name_reason"), 30,
                             {QStringLiteral("tabel_id_nevih"), &reasons, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
        tabel.setBeforePost([this](Dataset &d) {
            ++beforePostCalls;
            if (beforePost)
                beforePost(d);
        });

        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->addColumn(QStringLiteral("tabel_data"), QStringLiteral("Дата невиходу"));
        grid->addColumn(QStringLiteral("Name_reason"), QStringLiteral("Назва невиходу"));
        grid->addColumn(QStringLiteral("tabel_hour"), QStringLiteral("Години"));
        grid->setDataSource(&dsTabel);
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("other"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(other);
        resize(500, 400);

        works.open();
        reasons.open();
        tabel.open();
    }

    TableObject works, reasons, tabel;
    DataSource dsWorks, dsTabel;
    DataGrid *grid;
    QLineEdit *other;
    std::function<void(Dataset &)> beforePost;
    int beforePostCalls = 0;
};

QDate day(int d) { return QDate(2026, 12, d); }

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<AbsenceWindow> w;
    std::unique_ptr<MessageLog> messages; // none may go unseen: a real box would wait for a click

    DataGrid *grid() const { return w->grid; }
    void type(const QString &text) { zevra::test::typeText(text); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    int rows() const { return grid()->model()->rowCount(); }
    int currentRow() const { return w->tabel.currentRow(); }
    QLineEdit *lineEditor() const { return qobject_cast<QLineEdit *>(grid()->cellEditor()); }
    LookupEditor *lookupEditor() const { return qobject_cast<LookupEditor *>(grid()->cellEditor()); }
    int stored(const QString &where = QStringLiteral("1 = 1"))
    {
        return t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE ") + where).toInt();
    }
    QString date(int d) const { return dates::shortDate(day(d)); }
    // What the clerk types for a date: its digits, the mask supplies the separators.
    static QString digits(const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); }
    int indicator(int row) const
    {
        return grid()->model()->headerData(row, Qt::Vertical, DatasetModel::IndicatorRole).toInt();
    }
    void clickCell(int row, int column, bool twice = false)
    {
        const QPoint at = grid()->visualRect(grid()->model()->index(row, column)).center();
        if (twice)
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    void openWindow()
    {
        w = std::make_unique<AbsenceWindow>(t->db());
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        grid()->setFocus();
        QTRY_VERIFY(grid()->hasFocus());
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Відрядження"));
        t->addAbsence(1, day(1), 1, 8);
        t->addAbsence(1, day(2), 2, 4);
        t->addAbsence(2, day(3), 1, 8);
        openWindow();
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    void showsRowsWithTitlesAndIndicator()
    {
        QCOMPARE(rows(), 2);
        QCOMPARE(cell(0, 0), date(1));
        QCOMPARE(cell(0, 1), QStringLiteral("Відпустка"));
        QCOMPARE(cell(1, 1), QStringLiteral("Лікарняний"));
        QCOMPARE(cell(1, 2), QStringLiteral("4"));
        QHeaderView *titles = grid()->horizontalHeader();
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Назва невиходу"));
        QCOMPARE(titles->font().family(), QStringLiteral("Book Antiqua"));
        QCOMPARE(titles->font().pixelSize(), 13);
        QVERIFY(titles->font().bold());
        QCOMPARE(titles->defaultAlignment(), Qt::AlignCenter);
        QCOMPARE(indicator(0), int(DatasetModel::Indicator::Current));
        QCOMPARE(indicator(1), int(DatasetModel::Indicator::None));
        key(Qt::Key_Down);
        QCOMPARE(indicator(0), int(DatasetModel::Indicator::None));
        QCOMPARE(indicator(1), int(DatasetModel::Indicator::Current));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        type(QStringLiteral("7"));
        QCOMPARE(indicator(1), int(DatasetModel::Indicator::Editing));
        key(Qt::Key_Insert);
        QCOMPARE(indicator(1), int(DatasetModel::Indicator::Inserting));
        // Every column fits its title.
        for (int c = 0; c < 3; ++c)
            QVERIFY(grid()->columnWidth(c) >= QFontMetrics(titles->font()).horizontalAdvance(cell(0, c)));
    }

    void typingEditsInPlaceAndMovingPosts()
    {
        key(Qt::Key_End); // hours
        QCOMPARE(grid()->currentColumn(), 2);
        type(QStringLiteral("6"));
        QVERIFY(lineEditor());
        QCOMPARE(lineEditor()->text(), QStringLiteral("6")); // the key replaced the cell's text
        QCOMPARE(w->tabel.state(), Dataset::State::Edit);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 6")), 0);
        key(Qt::Key_Down); // another row: the row is posted through BeforePost
        QCOMPARE(w->beforePostCalls, 1);
        QCOMPARE(currentRow(), 1);
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(stored(QStringLiteral("tabel_hour = 6 AND tabel_tab_N = 1")), 1);
        QCOMPARE(cell(0, 2), QStringLiteral("6"));

        // The mouse: a click elsewhere posts, a click on the current cell edits it.
        clickCell(1, 2);
        QVERIFY(lineEditor());
        QTest::keyClick(lineEditor(), Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("3"));
        clickCell(0, 0);
        QCOMPARE(currentRow(), 0);
        QCOMPARE(grid()->currentColumn(), 0);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 3")), 1);
    }

    void tabWalksTheRowAndAppends()
    {
        w->works.moveTo(1); // Коваленко: one absence
        QCOMPARE(rows(), 1);
        key(Qt::Key_F2); // date cell in edit
        QVERIFY(lineEditor());
        key(Qt::Key_Tab);
        QCOMPARE(grid()->currentColumn(), 1);
        QVERIFY(lookupEditor()); // Tab from an edited cell opens the next cell's editor
        key(Qt::Key_Tab);
        QCOMPARE(grid()->currentColumn(), 2);
        QVERIFY(lineEditor());
        type(QStringLiteral("5"));
        key(Qt::Key_Tab); // the last cell of the last row: post, append, edit the new row's first cell
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_hour = 5")), 1);
        QCOMPARE(rows(), 2);
        QCOMPARE(currentRow(), 1);
        QCOMPARE(w->tabel.state(), Dataset::State::Insert);
        QCOMPARE(grid()->currentColumn(), 0);
        QVERIFY(lineEditor());
        QCOMPARE(lineEditor()->displayText(), dates::emptyMaskText());

        // A clerk's row: date through the mask, reason from the list, hours; Tab posts it.
        type(digits(day(9)));
        QCOMPARE(lineEditor()->displayText(), date(9)); // the locale's separator stays in the text
        key(Qt::Key_Tab);
        key(Qt::Key_F4);
        QVERIFY(lookupEditor());
        QVERIFY(lookupEditor()->view()->isVisible());
        QTest::keyClick(lookupEditor()->view(), Qt::Key_Down);
        QTest::keyClick(lookupEditor()->view(), Qt::Key_Down);
        QTest::keyClick(lookupEditor()->view(), Qt::Key_Return);
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->asInteger(), 3);
        key(Qt::Key_Tab);
        type(QStringLiteral("2"));
        key(Qt::Key_Tab);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_id_nevih = 3 AND tabel_hour = 2")), 1);
        QCOMPARE(rows(), 3);

        // Shift+Tab walks back, over the row boundary, posting nothing new.
        key(Qt::Key_Escape); // the untouched new row goes
        QCOMPARE(rows(), 2);
        QCOMPARE(currentRow(), 1);
        key(Qt::Key_Home);
        key(Qt::Key_Backtab);
        QCOMPARE(currentRow(), 0);
        QCOMPARE(grid()->currentColumn(), 2);
    }

    void insertOpensARowAboveTheCurrent()
    {
        key(Qt::Key_Down);
        QCOMPARE(currentRow(), 1);
        key(Qt::Key_Insert);
        QCOMPARE(rows(), 3);
        QCOMPARE(currentRow(), 1);
        QCOMPARE(cell(1, 0), QString());
        QCOMPARE(cell(2, 0), date(2));
        QCOMPARE(w->tabel.state(), Dataset::State::Insert);
        // It belongs to the selected employee before anything is typed, and that is no change.
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_tab_N"))->asInteger(), 1);
        QVERIFY(!w->tabel.isModified());
        type(digits(day(15)));
        key(Qt::Key_Tab);
        key(Qt::Key_F4);
        QTest::keyClick(lookupEditor()->view(), Qt::Key_Return); // the first name, since the row had none
        key(Qt::Key_Up); // another row: posted
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1")), 3);
        QCOMPARE(currentRow(), 0);
    }

    void downOnTheLastRowPostsAndAppends()
    {
        key(Qt::Key_Down);
        key(Qt::Key_End);
        type(QStringLiteral("1"));
        key(Qt::Key_Down);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 1")), 1);
        QCOMPARE(rows(), 3);
        QCOMPARE(currentRow(), 2);
        QCOMPARE(w->tabel.state(), Dataset::State::Insert);
        // Down on an untouched new row appends no second one.
        key(Qt::Key_Down);
        QCOMPARE(rows(), 3);
        // An empty grid starts its first row the same way.
        w->works.moveTo(1);
        w->tabel.first();
        t->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_tab_N = 2"));
        w->tabel.refresh();
        QCOMPARE(rows(), 0);
        key(Qt::Key_Down);
        QCOMPARE(rows(), 1);
        QCOMPARE(w->tabel.state(), Dataset::State::Insert);
    }

    void refusedPostKeepsTheRowInEdit()
    {
        w->beforePost = [](Dataset &d) {
            if (d.fieldByName(QStringLiteral("tabel_hour"))->asInteger() == 13)
                throw Abort();
        };
        key(Qt::Key_End);
        type(QStringLiteral("13"));
        key(Qt::Key_Down);
        QCOMPARE(currentRow(), 0);
        QCOMPARE(w->tabel.state(), Dataset::State::Edit);
        QCOMPARE(cell(0, 2), QStringLiteral("13"));
        QCOMPARE(stored(QStringLiteral("tabel_hour = 13")), 0);
        clickCell(1, 0);
        QCOMPARE(currentRow(), 0);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 13")), 0);
        // Tab over the row boundary from an edited cell: refused, and the cell stays in edit.
        key(Qt::Key_F2);
        key(Qt::Key_Tab);
        QCOMPARE(currentRow(), 0);
        QVERIFY(lineEditor());
        QCOMPARE(grid()->currentColumn(), 2);
        QTest::keyClick(lineEditor(), Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("12"));
        key(Qt::Key_Tab);
        QCOMPARE(currentRow(), 1);
        QCOMPARE(grid()->currentColumn(), 0);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 12")), 1);
    }

    void escapeUndoesTheCellThenTheRow()
    {
        // An existing row: the typing goes, then the row's changes.
        key(Qt::Key_End);
        type(QStringLiteral("9"));
        key(Qt::Key_Escape);
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(cell(0, 2), QStringLiteral("8"));
        QCOMPARE(w->tabel.state(), Dataset::State::Edit);
        key(Qt::Key_Escape);
        QCOMPARE(w->tabel.state(), Dataset::State::Browse);

        type(QStringLiteral("9"));
        key(Qt::Key_Backtab); // taken into the row; the reason cell is in edit
        QVERIFY(lookupEditor());
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 9);
        key(Qt::Key_Escape); // nothing typed in this cell: the row is cancelled
        QCOMPARE(w->tabel.state(), Dataset::State::Browse);
        QCOMPARE(cell(0, 2), QStringLiteral("8"));

        // A new row: the cell's typing, then the row, which disappears.
        key(Qt::Key_Insert);
        key(Qt::Key_Home);
        type(digits(day(20)));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        type(QStringLiteral("4"));
        key(Qt::Key_Escape);
        QCOMPARE(rows(), 3);
        QCOMPARE(cell(0, 0), date(20));
        QCOMPARE(cell(0, 2), QString());
        key(Qt::Key_Escape);
        QCOMPARE(rows(), 2);
        QCOMPARE(cell(0, 0), date(1));
        QCOMPARE(stored(), 3);
        QCOMPARE(w->beforePostCalls, 0);
    }

    void untouchedNewRowIsDropped()
    {
        // ...when another row is chosen,
        key(Qt::Key_Down);
        key(Qt::Key_Insert);
        QCOMPARE(rows(), 3);
        clickCell(0, 0);
        QCOMPARE(rows(), 2);
        QCOMPARE(currentRow(), 0);
        // ...when the grid is left,
        key(Qt::Key_Insert);
        QCOMPARE(rows(), 3);
        QTest::mouseClick(w->other, Qt::LeftButton);
        QTRY_VERIFY(w->other->hasFocus());
        QCOMPARE(rows(), 2);
        // ...also with its editor open but nothing typed.
        grid()->setFocus();
        key(Qt::Key_Insert);
        key(Qt::Key_F2);
        QVERIFY(lineEditor());
        QTest::mouseClick(w->other, Qt::LeftButton);
        QCOMPARE(rows(), 2);
        QCOMPARE(stored(), 3);
        QCOMPARE(w->beforePostCalls, 0);
    }

    void leavingTheGridKeepsTheRowUnposted()
    {
        key(Qt::Key_End);
        type(QStringLiteral("2"));
        QTest::mouseClick(w->other, Qt::LeftButton);
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(w->tabel.state(), Dataset::State::Edit);
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_hour"))->asInteger(), 2);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 2")), 0);
        // Selecting another employee posts it.
        w->works.moveTo(1);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 2 AND tabel_tab_N = 1")), 1);
    }

    void ctrlDeleteAsksAndDeletes()
    {
        messages->answer(QMessageBox::Cancel);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(rows(), 2);
        QCOMPARE(stored(), 3);
        messages->answer(QMessageBox::Ok);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->count(), 2);
        QCOMPARE(rows(), 1);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1")), 1);
        QCOMPARE(cell(0, 0), date(2));
        QCOMPARE(w->beforePostCalls, 0);
        // A plain Delete deletes nothing.
        key(Qt::Key_Delete);
        QCOMPARE(messages->count(), 2);
        QCOMPARE(rows(), 1);
    }

    void readOnlyGridRefusesEveryChange()
    {
        grid()->setReadOnly(true);
        QVERIFY(grid()->isReadOnly());
        key(Qt::Key_End);
        type(QStringLiteral("5"));
        key(Qt::Key_F2);
        key(Qt::Key_Insert);
        key(Qt::Key_Down);
        key(Qt::Key_Down); // past the last row: nothing appended
        key(Qt::Key_Delete, Qt::ControlModifier);
        key(Qt::Key_F4);
        clickCell(0, 1);
        clickCell(0, 1);
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(rows(), 2);
        QCOMPARE(w->tabel.state(), Dataset::State::Browse);
        QCOMPARE(messages->count(), 0);
        QCOMPARE(stored(), 3);
        // A dataset that cannot be modified makes its grid read-only too: a list of
        // employees, every field shown, on the tooltip colour.
        DataGrid worksGrid;
        zevra::test::checkModelContracts(&worksGrid);
        worksGrid.setDataSource(&w->dsWorks);
        worksGrid.setBackgroundColor(DataGrid::infoBackground());
        QVERIFY(worksGrid.isReadOnly());
        QVERIFY(!(worksGrid.model()->flags(worksGrid.model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(worksGrid.model()->columnCount(), 6);
        QCOMPARE(worksGrid.model()->index(1, 1).data().toString(), QStringLiteral("Коваленко"));
        QCOMPARE(worksGrid.viewport()->palette().color(QPalette::Base), DataGrid::infoBackground());
    }

    void refusedValuesStayInEdit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("impossible date") << 0 << QStringLiteral("31022026") << QStringLiteral("не є правильною датою");
        QTest::newRow("unfinished date") << 0 << QStringLiteral("1212") << QStringLiteral("неповна дата");
        QTest::newRow("hours above 24") << 2 << QStringLiteral("25") << QStringLiteral("ціле число від 0 до 24");
        QTest::newRow("negative hours") << 2 << QStringLiteral("-1") << QStringLiteral("ціле число від 0 до 24");
        QTest::newRow("fractional hours") << 2 << QStringLiteral("2,5") << QStringLiteral("ціле число від 0 до 24");
        QTest::newRow("letters among the digits") << 2 << QStringLiteral("2вісім5") << QStringLiteral("ціле число від 0 до 24");
    }
    void refusedValuesStayInEdit()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        grid()->setCurrentColumn(column);
        type(typed);
        const QString shown = lineEditor()->displayText();
        for (int k : {int(Qt::Key_Tab), int(Qt::Key_Down), int(Qt::Key_Return)}) {
            key(k);
            QCOMPARE(messages->count(), 1);
            QVERIFY2(messages->last().text.contains(message), qPrintable(messages->last().text));
            QVERIFY(lineEditor());
            QCOMPARE(lineEditor()->displayText(), shown);
            QCOMPARE(currentRow(), 0);
            QCOMPARE(grid()->currentColumn(), column);
            messages->clear();
        }
        // Leaving the grid is refused the same way, and focus comes back to the cell.
        QTest::mouseClick(w->other, Qt::LeftButton);
        QCOMPARE(messages->count(), 1);
        QVERIFY(lineEditor());
        QTRY_COMPARE(focus(), lineEditor());
        // Another employee cannot be selected past it either, and it is said once.
        messages->clear();
        QVERIFY_THROWS_EXCEPTION(Abort, w->works.moveTo(1));
        QCOMPARE(messages->count(), 0);
        QCOMPARE(w->works.currentRow(), 0);
        QCOMPARE(stored(), 3);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 8 AND tabel_data = '2026-12-01'")), 1);
        // Corrected, it goes through.
        key(Qt::Key_Escape);
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(messages->count(), 0);
    }

    void textTakesNoMoreThanItsFieldSize()
    {
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.addField(QStringLiteral("tab_N"), FieldType::Integer);
        works.addField(QStringLiteral("f_rab"), FieldType::Text, 15);
        DataSource ds(&works);
        DataGrid worksGrid;
        zevra::test::checkModelContracts(&worksGrid);
        worksGrid.addColumn(QStringLiteral("tab_N"), QStringLiteral("Таб №"), 62);
        worksGrid.addColumn(QStringLiteral("f_rab"), QStringLiteral("Прізвище"), 108);
        worksGrid.setDataSource(&ds);
        works.open();
        worksGrid.show();
        QVERIFY(QTest::qWaitForWindowActive(&worksGrid));
        QCOMPARE(worksGrid.columnWidth(0), 62);
        QCOMPARE(worksGrid.columnWidth(1), 108);
        worksGrid.setFocus();
        QTest::keyClick(&worksGrid, Qt::Key_Right);
        zevra::test::typeText(QStringLiteral("Тимошенко-Запорожець"));
        auto *editor = qobject_cast<QLineEdit *>(worksGrid.cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Тимошенко-Запор"));
        editor->insert(QStringLiteral("ще довший текст")); // pasting is cut as well
        QCOMPARE(editor->text().size(), 15);
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Тимошенко-Запор"));
    }

    void lookupListChoosesByNameAndStoresTheKey()
    {
        key(Qt::Key_Down); // Лікарняний
        key(Qt::Key_Right);
        // Typed letters are no choice.
        type(QStringLiteral("Від"));
        QVERIFY(!grid()->cellEditor());
        QCOMPARE(w->tabel.state(), Dataset::State::Browse);
        // Alt+Down opens the list on the current value, seven names at a time.
        key(Qt::Key_Down, Qt::AltModifier);
        LookupEditor *list = lookupEditor();
        QVERIFY(list);
        QVERIFY(list->view()->isVisible());
        QCOMPARE(list->maxVisibleItems(), 7);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(0), QStringLiteral("Відпустка"));
        QCOMPARE(list->currentText(), QStringLiteral("Лікарняний"));
        QCOMPARE(list->view()->currentIndex().row(), 1);
        QTest::keyClick(list->view(), Qt::Key_Escape); // closed without a choice
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->asInteger(), 2);
        type(QStringLiteral("П"));
        QCOMPARE(list->currentText(), QStringLiteral("Лікарняний"));
        // F4 in the open editor, then the mouse picks a name.
        key(Qt::Key_F4);
        QVERIFY(list->view()->isVisible());
        QAbstractItemView *view = list->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(w->tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->asInteger(), 3);
        QCOMPARE(cell(1, 1), QStringLiteral("Відрядження"));
        key(Qt::Key_Up);
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-02' AND tabel_id_nevih = 3")), 1);

        // The mouse opens it too: a click on the current lookup cell.
        clickCell(0, 1);
        clickCell(0, 1);
        QVERIFY(lookupEditor());
        QTRY_VERIFY(lookupEditor()->view()->isVisible());
        QCOMPARE(lookupEditor()->currentText(), QStringLiteral("Відпустка"));
        QTest::keyClick(lookupEditor()->view(), Qt::Key_Escape);
        // And so does a double click.
        key(Qt::Key_Escape);
        clickCell(1, 1, true);
        QVERIFY(lookupEditor());
        QTRY_VERIFY(lookupEditor()->view()->isVisible());
    }

    void lookupListShowsSevenNamesAtATime()
    {
        for (int id = 4; id <= 12; ++id)
            t->addReason(id, QStringLiteral("Причина %1").arg(id));
        w->reasons.refresh();
        key(Qt::Key_Right);
        key(Qt::Key_F4);
        LookupEditor *list = lookupEditor();
        QVERIFY(list);
        QCOMPARE(list->count(), 12);
        QAbstractItemView *view = list->view();
        QTRY_VERIFY(view->isVisible());
        const int row = view->visualRect(view->model()->index(0, 0)).height();
        QVERIFY(row > 0);
        const int visible = view->viewport()->height() / row;
        QCOMPARE(visible, 7);
    }

    void unknownLookupKeyShowsAnEmptyName()
    {
        t->exec(QStringLiteral("UPDATE tabel SET tabel_id_nevih = 2 WHERE tabel_data = '2026-12-01'"));
        w->reasons.close();
        w->reasons.setServerFilter(QStringLiteral("id_nevih <> ?"), {2});
        w->reasons.open();
        w->tabel.refresh();
        QCOMPARE(cell(0, 1), QString());
        QCOMPARE(cell(1, 1), QString());
        key(Qt::Key_Right);
        key(Qt::Key_F4);
        QCOMPARE(lookupEditor()->currentIndex(), -1);
        QCOMPARE(lookupEditor()->count(), 2);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
