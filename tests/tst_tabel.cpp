// zevra-test: both-engines
// The absence timesheet window driven by key and mouse events: what it
// shows, what it stores, what it refuses, and what closing it asks.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "TimesheetTyping.h"
#include "Typing.h"

#include "data/AbsenceRules.h"
#include "dates/DateFormat.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/LookupEditor.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;
using zevra::widgets::LookupEditor;

namespace {

const QString periodRefusal = QStringLiteral("Введена дата не доривнює даті робочого періоду");

QDate dec(int day) { return QDate(2026, 12, day); }

} // namespace

class TestTabel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfTabel> w;
    std::unique_ptr<zevra::test::MessageLog> messages; // none may go unseen: a real box would wait for a click

    DataGrid *upper() const { return w->findChild<DataGrid *>(QStringLiteral("DBGrid1")); }
    DataGrid *lower() const { return w->findChild<DataGrid *>(QStringLiteral("DBGrid2")); }
    void type(const QString &text) { zevra::test::typeText(text); }
    static QString digits(const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); }
    QString cell(DataGrid *grid, int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    int rows(DataGrid *grid) const { return grid->model()->rowCount(); }
    int stored(const QString &where = QStringLiteral("1 = 1"))
    {
        return t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE ") + where).toInt();
    }
    void click(DataGrid *grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    }
    void selectEmployee(int row) { click(upper(), row, 1); }
    void open(const QDate &period = dec(1))
    {
        w = std::make_unique<TfTabel>(t->db(), period);
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(focus(), lower());
    }
    // A new row in the lower grid: date, reason picked by position in the list, hours.
    void enterRow(const QString &dateDigits, int reasonIndex, const QString &hours)
    {
        zevra::test::typeAbsenceRow(lower(), dateDigits, reasonIndex, hours);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2015, 3, 9));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Петрівна"), QDate(2018, 6, 1));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Іван"), QStringLiteral("Іванович"), QDate(2010, 1, 1), QDate(2020, 1, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Відрядження"));
        t->addAbsence(1, dec(1), 1, 8);
        t->addAbsence(1, dec(2), 2, 4);
        t->addAbsence(1, QDate(2026, 11, 30), 2, 8);
        t->addAbsence(1, QDate(2027, 1, 4), 1, 8);
        t->addAbsence(2, dec(3), 3, 8);
        t->addAbsence(3, dec(4), 1, 8);
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    void windowAsLaidOut()
    {
        open();
        QCOMPARE(messages->texts().join(u"|"), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Заповнення табелю невиходів"));
        QCOMPARE(w->size(), QSize(603, 454));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("Табель невиходів"));
        QCOMPARE(fTabel(), w.get());
        QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(w->font().pixelSize(), 11);
        auto *label1 = w->findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(label1->text(), QStringLiteral("Працівники підприємства"));
        QCOMPARE(label1->pos(), QPoint(16, 8));
        QCOMPARE(label1->font().family(), QStringLiteral("Book Antiqua"));
        QCOMPARE(label1->font().pixelSize(), 16);
        QVERIFY(label1->font().bold());
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Невиходи працівників"));
        QCOMPARE(upper()->geometry(), QRect(16, 32, 561, 201));
        QCOMPARE(lower()->geometry(), QRect(16, 272, 521, 161));

        const QStringList upperTitles{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"),
                                      QStringLiteral("По батькові"), QStringLiteral("Дата прийому")};
        const QList<int> widths{62, 108, 109, 122, 115};
        for (int c = 0; c < upperTitles.size(); ++c) {
            QCOMPARE(upper()->model()->headerData(c, Qt::Horizontal).toString(), upperTitles[c]);
            QCOMPARE(upper()->columnWidth(c), widths[c]);
        }
        QCOMPARE(lower()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Дата невиходу"));
        QCOMPARE(lower()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Назва невиходу"));
        QCOMPARE(lower()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Години"));
        QCOMPARE(upper()->horizontalHeader()->font().pixelSize(), 13);

        // Current employees only; the first one's absences of the working month.
        QCOMPARE(rows(upper()), 2);
        QCOMPARE(cell(upper(), 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(upper(), 0, 1), QStringLiteral("Шевченко"));
        QCOMPARE(cell(upper(), 0, 2), QStringLiteral("Тарас"));
        QCOMPARE(cell(upper(), 0, 3), QStringLiteral("Григорович"));
        QCOMPARE(cell(upper(), 0, 4), dates::shortDate(QDate(2015, 3, 9)));
        QCOMPARE(rows(lower()), 2);
        QCOMPARE(cell(lower(), 0, 0), dates::shortDate(dec(1)));
        QCOMPARE(cell(lower(), 0, 1), QStringLiteral("Відпустка"));
        QCOMPARE(cell(lower(), 1, 1), QStringLiteral("Лікарняний"));
        QCOMPARE(cell(lower(), 1, 2), QStringLiteral("4"));

        // The lower grid first in the tab order; the upper one is read-only.
        QWidget *next = lower()->nextInFocusChain();
        while (next && (!(next->focusPolicy() & Qt::TabFocus) || lower()->isAncestorOf(next)))
            next = next->nextInFocusChain();
        QCOMPARE(next, upper());
        QVERIFY(upper()->isReadOnly());
        QVERIFY(!lower()->isReadOnly());
        // Esc does not close the window.
        key(Qt::Key_Escape);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
    }

    void appendedAbsenceIsStoredForTheSelectedEmployee()
    {
        open();
        selectEmployee(1); // Коваленко
        QCOMPARE(rows(lower()), 1);
        lower()->setFocus();
        enterRow(digits(dec(10)), 1, QStringLiteral("6")); // Лікарняний
        key(Qt::Key_Down);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_data = '2026-12-10' AND tabel_id_nevih = 2 AND tabel_hour = 6")), 1);
        QCOMPARE(rows(lower()), 2);
        // The reason by name: choosing a name stores its number.
        lower()->setFocus();
        key(Qt::Key_Up);
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Down, Qt::AltModifier);
        auto *list = qobject_cast<LookupEditor *>(lower()->cellEditor());
        QVERIFY(list);
        QTest::keyClick(list->view(), Qt::Key_Up);
        QTest::keyClick(list->view(), Qt::Key_Return);
        key(Qt::Key_Down);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_id_nevih = 2")), 0);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_id_nevih = 1")), 1);
        QCOMPARE(messages->count(), 0);
    }

    // Another clerk gives Коваленко's number to Шевченко while this window
    // still shows «2 Коваленко»: the absence typed for her is refused with a
    // message, stays in the grid, and nothing lands on Шевченко.
    void employeeRenumberedMeanwhileIsRefused()
    {
        open();
        selectEmployee(1); // 2 Коваленко
        t->execAsAnotherProgram(QStringLiteral("UPDATE works SET tab_N = 20 WHERE tab_N = 2"));
        t->execAsAnotherProgram(QStringLiteral("UPDATE works SET tab_N = 2 WHERE tab_N = 1"));
        const int before = stored(QStringLiteral("tabel_tab_N = 2"));
        lower()->setFocus();
        enterRow(digits(dec(10)), 1, QStringLiteral("6"));
        key(Qt::Key_Down);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("Запис не збережено: «2 Олена Коваленко Петрівна» тим часом змінив або вилучив")),
                 qPrintable(messages->last().text));
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2")), before);
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-10'")), 0);
        QCOMPARE(w->tTabel.state(), data::Dataset::State::Insert);
    }

    void datesOutsideTheWorkingMonthAreRefused_data()
    {
        QTest::addColumn<QString>("change"); // "new", "moved" or "undated"
        QTest::addColumn<QString>("trigger"); // how the post is asked for
        for (const char *change : {"new", "moved", "undated"})
            for (const char *trigger : {"down", "row", "employee", "close"})
                QTest::addRow("%s, %s", change, trigger) << QString::fromLatin1(change) << QString::fromLatin1(trigger);
    }
    void datesOutsideTheWorkingMonthAreRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, trigger);
        open();
        messages->answer(QMessageBox::Yes);
        const int before = stored();
        QString expectedDate;
        int row = 0;
        if (change == u"new") {
            enterRow(digits(QDate(2026, 11, 20)), 0, QStringLiteral("8"));
            expectedDate = dates::shortDate(QDate(2026, 11, 20));
        } else if (change == u"moved") {
            key(Qt::Key_Down);
            row = 1;
            key(Qt::Key_Home);
            type(digits(QDate(2027, 1, 2)));
            expectedDate = dates::shortDate(QDate(2027, 1, 2));
        } else {
            enterRow(QString(), 2, QStringLiteral("3"));
        }
        const auto state = w->tTabel.state();
        QVERIFY(state != data::Dataset::State::Browse);
        if (trigger == u"down") {
            key(Qt::Key_Down);
        } else if (trigger == u"row") {
            click(lower(), row == 0 ? 1 : 0, 2);
        } else if (trigger == u"employee") {
            selectEmployee(1);
            QCOMPARE(w->tNowWorks.currentRow(), 0); // the selection stays with the refused row
            QCOMPARE(cell(upper(), w->tNowWorks.currentRow(), 0), QStringLiteral("1"));
        } else {
            w->close(); // "Зберегти зміни?" answered Так: posted through the date check
            QVERIFY(w->isVisible());
            QCOMPARE(messages->texts().first(), QStringLiteral("Зберегти зміни?"));
        }
        QCOMPARE(messages->texts().last(), periodRefusal);
        QCOMPARE(messages->last().icon, QMessageBox::NoIcon);
        QCOMPARE(messages->last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(messages->last().title, QStringLiteral("Зевра та аналіз невиходів"));
        QCOMPARE(stored(), before);
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-02' AND tabel_tab_N = 1")), 1);
        // The row stays in edit with what was typed.
        QCOMPARE(w->tTabel.state(), state);
        QCOMPARE(w->tTabel.currentRow(), row);
        QCOMPARE(cell(lower(), row, 0), expectedDate);
        if (change != u"moved")
            QVERIFY(!cell(lower(), row, 2).isEmpty());
        // Corrected, it is stored.
        lower()->setFocus();
        key(Qt::Key_Home);
        key(Qt::Key_F2);
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        type(digits(dec(22)));
        key(Qt::Key_Return);
        w->tTabel.post();
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-22'")), 1);
    }

    void otherMonthsAndEmployeesAreNotShown()
    {
        open();
        QCOMPARE(rows(lower()), 2); // not 30 November nor 4 January
        for (int r = 0; r < rows(lower()); ++r)
            QVERIFY(cell(lower(), r, 0).endsWith(QStringLiteral("12.2026")));
        selectEmployee(1);
        QCOMPARE(rows(lower()), 1);
        QCOMPARE(cell(lower(), 0, 0), dates::shortDate(dec(3)));
        QCOMPARE(cell(lower(), 0, 1), QStringLiteral("Відрядження"));
        // Another working month shows that month's rows.
        w.reset();
        open(QDate(2026, 11, 15));
        QCOMPARE(rows(lower()), 1);
        QCOMPARE(cell(lower(), 0, 0), dates::shortDate(QDate(2026, 11, 30)));
    }

    // One employee's absences by date, whatever order they were stored in; a
    // row just posted stays where it was typed until the grid is read again.
    void absencesInDateOrder()
    {
        for (const int day : {27, 17, 13, 10})
            t->addAbsence(2, dec(day), 1, 8);
        open();
        selectEmployee(1); // Коваленко
        auto dates = [&] {
            QStringList shown;
            for (int r = 0; r < rows(lower()); ++r)
                shown << cell(lower(), r, 0).left(2);
            return shown.join(u' ');
        };
        QCOMPARE(dates(), QStringLiteral("03 10 13 17 27"));
        lower()->setFocus();
        key(Qt::Key_End, Qt::ControlModifier);
        enterRow(digits(dec(5)), 0, QStringLiteral("8"));
        key(Qt::Key_Up);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2 AND tabel_data = '2026-12-05'")), 1);
        QCOMPARE(dates(), QStringLiteral("03 10 13 17 05 27")); // inserted above the last row, and left there
        selectEmployee(0);
        selectEmployee(1);
        QCOMPARE(dates(), QStringLiteral("03 05 10 13 17 27"));
        QCOMPARE(messages->count(), 0);
    }

    // The grid where typing goes shows its current cell in the active
    // highlight, the other grid in a colour of its own.
    void focusShowsWhichGrid()
    {
        open();
        auto currentCellColour = [](DataGrid *grid) {
            const QRect cell = grid->visualRect(grid->currentIndex());
            return grid->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
        };
        // The style may shade its highlight a little.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
        };
        const QColor active = lower()->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor inactive = lower()->palette().color(QPalette::Inactive, QPalette::Highlight);
        QVERIFY(!near(active, inactive));
        QVERIFY(near(currentCellColour(lower()), active));
        QVERIFY(near(currentCellColour(upper()), inactive));
        selectEmployee(1);
        QCOMPARE(focus(), upper());
        QVERIFY(near(currentCellColour(upper()), active));
        QVERIFY(near(currentCellColour(lower()), inactive));
    }

    // The hours take no letters at the keyboard, and are typed at the right,
    // where they show.
    void hoursTakeNoLetters()
    {
        open();
        enterRow(digits(dec(7)), 0, QStringLiteral("xг8abc"));
        auto *hours = qobject_cast<QLineEdit *>(lower()->cellEditor());
        QVERIFY(hours);
        QCOMPARE(hours->text(), QStringLiteral("8"));
        QCOMPARE(hours->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        key(Qt::Key_Down);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1 AND tabel_data = '2026-12-07' AND tabel_hour = 8")), 1);
        QCOMPARE(messages->count(), 0);
    }

    void undatedAbsencesBelongToTheZeroPeriod()
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (1, NULL, 1, 2)"));
        open(QDate(1899, 12, 30));
        QCOMPARE(rows(lower()), 1);
        QCOMPARE(cell(lower(), 0, 2), QStringLiteral("2"));
    }

    void escapeAndCtrlDelete()
    {
        open();
        messages->answer(QMessageBox::Cancel);
        key(Qt::Key_End);
        type(QStringLiteral("5"));
        key(Qt::Key_Escape);
        QCOMPARE(cell(lower(), 0, 2), QStringLiteral("8"));
        key(Qt::Key_Escape);
        QCOMPARE(w->tTabel.state(), data::Dataset::State::Browse);
        enterRow(digits(dec(7)), 0, QStringLiteral("1"));
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        QCOMPARE(rows(lower()), 2);
        QCOMPARE(messages->count(), 0);

        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(messages->last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1")), 4);
        messages->answer(QMessageBox::Ok);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1")), 3);
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-01'")), 0);
        QCOMPARE(rows(lower()), 1);
        QCOMPARE(messages->count(), 2); // no date check on deleting
    }

    void selectingAnotherEmployeePostsOrDrops()
    {
        open();
        // A changed row is posted, through the date check.
        key(Qt::Key_End);
        type(QStringLiteral("7"));
        selectEmployee(1);
        QCOMPARE(w->tNowWorks.currentRow(), 1);
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-01' AND tabel_hour = 7")), 1);
        // An untouched new row is dropped.
        lower()->setFocus();
        key(Qt::Key_Insert);
        QCOMPARE(rows(lower()), 2);
        selectEmployee(0);
        QCOMPARE(w->tNowWorks.currentRow(), 0);
        QCOMPARE(rows(lower()), 2);
        QCOMPARE(stored(), 6);
        QCOMPARE(messages->count(), 0);
    }

    void deletedReasonLeavesAnEmptyName()
    {
        // The schema forbids it; an older database may not have.
        if (t->isPostgres())
            t->exec(QStringLiteral("SET session_replication_role = replica"));
        else
            t->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        t->exec(QStringLiteral("DELETE FROM reason WHERE id_nevih = 2"));
        if (t->isPostgres())
            t->exec(QStringLiteral("SET session_replication_role = DEFAULT"));
        else
            t->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        open();
        QCOMPARE(cell(lower(), 0, 1), QStringLiteral("Відпустка"));
        QCOMPARE(cell(lower(), 1, 1), QString());
        QCOMPARE(cell(lower(), 1, 2), QStringLiteral("4"));
    }

    void emptyNowWorksShowsNoAbsences()
    {
        t->exec(QStringLiteral("UPDATE works SET data_end = '2021-01-01'"));
        open();
        QCOMPARE(rows(upper()), 0);
        QCOMPARE(rows(lower()), 0);
        QVERIFY(stored() > 0);
        // A row entered with no employee to own it is refused with a clear message.
        enterRow(digits(dec(8)), 0, QStringLiteral("8"));
        key(Qt::Key_Down);
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("Не вказано працівника.")), qPrintable(messages->last().text));
        QCOMPARE(stored(QStringLiteral("tabel_data = '2026-12-08'")), 0);
    }

    void missingTableIsSaidOnce_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column"); // empty: the whole table is missing
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("absences");
        QTest::addColumn<int>("reasons"); // in the drop-down list
        QTest::newRow("no Now_works") << "Now_works" << "" << "У базі даних немає таблиці «Now_works»." << 0 << 0 << 3;
        QTest::newRow("no reason") << "reason" << "" << "У базі даних немає таблиці «reason»." << 2 << 2 << 0;
        QTest::newRow("no tabel") << "tabel" << "" << "У базі даних немає таблиці «tabel»." << 2 << 0 << 3;
        QTest::newRow("tabel without tabel_hour") << "tabel" << "tabel_hour"
                                                  << "У таблиці «tabel» бази даних немає стовпця «tabel_hour»." << 2 << 0 << 3;
    }
    void missingTableIsSaidOnce()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        QFETCH(int, employees);
        QFETCH(int, absences);
        QFETCH(int, reasons);
        if (!column.isEmpty()) {
            // The rules on the absences name their columns: a column taken away by hand takes them first.
            for (const QString &drop : zevra::data::AbsenceRules::dropStatements(!t->isPostgres()))
                t->execAsAnotherProgram(drop);
            // SQLite drops no column an index holds: a hand dropping it drops those first.
            if (column == u"tabel_hour")
                for (const QString &index : {QStringLiteral("tabel_by_date"), QStringLiteral("tabel_by_employee")})
                    t->execAsAnotherProgram(QStringLiteral("DROP INDEX IF EXISTS ") + index);
            t->execAsAnotherProgram(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
        }
        else if (table == u"Now_works")
            t->exec(QStringLiteral("DROP VIEW Now_works"));
        else
            t->dropTable(table);
        open();
        // Each table opens once, so its refusal is shown once (the engine's
        // words may follow beneath); the window opens all the same.
        QCOMPARE(messages->count(), 1);
        // PostgreSQL names a view as it folded it: "now_works".
        QVERIFY2(messages->last().text.startsWith(message, Qt::CaseInsensitive), qPrintable(messages->last().text));
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        QVERIFY(w->isVisible());
        QCOMPARE(rows(upper()), employees);
        QCOMPARE(rows(lower()), absences);
        QCOMPARE(w->tReason.rowCount(), reasons);
    }

    void withoutAWorkingPeriodNoDateMatches_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("a day of December 2026") << digits(dec(5));
        QTest::newRow("no date, which reads as December 1899") << QString();
    }
    void withoutAWorkingPeriodNoDateMatches()
    {
        QFETCH(QString, date);
        // The start-up could not read data_per: the main window opens the
        // timesheet with no period, which shows nothing and refuses every date.
        w = std::make_unique<TfTabel>(t->db(), QDate());
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(focus(), lower());
        QCOMPARE(rows(upper()), 2);
        QCOMPARE(rows(lower()), 0);
        enterRow(date, 0, QStringLiteral("8"));
        key(Qt::Key_Down);
        QCOMPARE(messages->texts(), QStringList{periodRefusal});
        QVERIFY(w->tTabel.isEditing());
        QCOMPARE(stored(), 6);
    }

    void closingWithAnUnpostedRowAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("written");
        QTest::newRow("yes, in the month") << int(QMessageBox::Yes) << digits(dec(15)) << true << 1;
        QTest::newRow("yes, refused") << int(QMessageBox::Yes) << digits(QDate(2026, 10, 15)) << false << 0;
        QTest::newRow("no") << int(QMessageBox::No) << digits(dec(15)) << true << 0;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << digits(dec(15)) << false << 0;
    }
    void closingWithAnUnpostedRowAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, date);
        QFETCH(bool, closes);
        QFETCH(int, written);
        open();
        messages->answer(QMessageBox::StandardButton(answer));
        enterRow(date, 1, QStringLiteral("3"));
        // Still typing in the hours cell: that counts too.
        QVERIFY(lower()->cellEditor());
        w->close();
        QCOMPARE(messages->texts().first(), QStringLiteral("Зберегти зміни?"));
        QCOMPARE(messages->first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(stored(QStringLiteral("tabel_hour = 3")), written);
        if (!closes)
            QVERIFY(w->tTabel.isEditing());
    }

    void closingWithNothingPendingAsksNothing()
    {
        open();
        key(Qt::Key_Insert); // an untouched new row
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(messages->count(), 0);
        QCOMPARE(stored(), 6);
    }
};

QTEST_MAIN(TestTabel)
#include "tst_tabel.moc"
