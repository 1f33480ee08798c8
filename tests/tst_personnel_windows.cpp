// zevra-test: both-engines
// The units book and the employee's card driven by keys as the clerk drives
// them: a unit typed in and refused, a used unit that stays, the card opened
// from the employee book with its latest row on top, a transfer typed in.
#include "MessageLog.h"
#include "Modal.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "app/EmployeeRecord.h"
#include "dates/DateFormat.h"
#include "app/WorkingUnit.h"
#include "recording/card.h"
#include "recording/employeeimport.h"
#include "recording/tabel.h"
#include "shell/WorkingUnitChoice.h"
#include "SignedIn.h"
#include "recording/units.h"
#include "recording/works.h"
#include "reportwindows/vibRep.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::newRowAtEnd;
using zevra::test::TestDatabase;
using zevra::test::typeRow;
using zevra::test::typeText;
using zevra::widgets::DataGrid;

class TestPersonnelWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageLog> messages;
    std::unique_ptr<TestDatabase> t;

    static QString cell(DataGrid *grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }
    template<typename Window>
    void show(Window &w, DataGrid *grid)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid));
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('З', 'Завод')"));
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent) VALUES ('Ц1', 'Цех №1', 'З')"));
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Петрівна"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit, rec_position) VALUES (1, '2025-01-01', 'З', 'Токар')"));
    }
    void cleanup()
    {
        t.reset();
        messages.reset();
    }

    void unitsBook()
    {
        TfUnits w(t->db());
        auto *grid = w.findChild<DataGrid *>(QStringLiteral("unitsGrid"));
        show(w, grid);
        QCOMPARE(w.windowTitle(), QStringLiteral("Підрозділи"));
        QCOMPARE(w.property("helpKeyword").toString(), QStringLiteral("підрозділи"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Входить до"));
        QCOMPARE(grid->model()->rowCount(), 2);

        // A section of the shop, typed in.
        newRowAtEnd();
        typeRow({QStringLiteral("Д1"), QStringLiteral("Дільниця"), QStringLiteral("Ц1"), QStringLiteral("Петренко")});
        key(Qt::Key_Up);
        QCOMPARE(messages->count(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT unit_head FROM units WHERE unit_code = 'Д1' AND unit_parent = 'Ц1'")).toString(),
                 QStringLiteral("Петренко"));

        // The works under its own shop: refused, the row stays in edit.
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        typeText(QStringLiteral("Ц1"));
        key(Qt::Key_Down);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Підрозділ «З» не може входити до «Ц1»: «Ц1» сам входить до нього.")});
        QVERIFY(w.tUnits.isEditing());
        QVERIFY(t->scalar(QStringLiteral("SELECT unit_parent FROM units WHERE unit_code = 'З'")).isNull());
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        messages->clear();

        // The works has an employee: it stays, with the reason and the way out.
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts().size(), 2);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("Підрозділ не можна вилучити: у ньому є працівники")));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM units")).toInt(), 3);
        // Closed instead.
        key(Qt::Key_End);
        typeText(QStringLiteral("01032026"));
        key(Qt::Key_Down);
        QVERIFY(!w.tUnits.isEditing());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM units WHERE unit_code = 'З' AND unit_closed IS NOT NULL")).toInt(), 1);
    }

    void cardFromTheEmployeeBook()
    {
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit, rec_position) VALUES (1, '2026-03-10', 'Ц1', 'Майстер')"));
        TfWorks book(t->db());
        auto *bookGrid = book.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
        show(book, bookGrid);
        auto *cardButton = book.findChild<QPushButton *>(QStringLiteral("cardButton"));
        QCOMPARE(cardButton->text(), QStringLiteral("Картка працівника…"));
        // Beside "Закрити", which keeps its place.
        QCOMPARE(book.findChild<QPushButton *>(QStringLiteral("Button1"))->geometry(), QRect(312, 400, 75, 25));
        QCOMPARE(book.size(), QSize(720, 437));

        bool checked = false;
        auto watch = test::onModal<TfEmployeeCard>([&](TfEmployeeCard *card) {
            auto *grid = card->findChild<DataGrid *>(QStringLiteral("recordGrid"));
            QCOMPARE(card->windowTitle(), QStringLiteral("Картка працівника"));
            QCOMPARE(card->property("helpKeyword").toString(), QStringLiteral("картка працівника"));
            QCOMPARE(card->findChild<QLabel *>(QStringLiteral("employeeLabel"))->text(), QStringLiteral("Таб № 1: Шевченко Тарас Григорович"));
            // The row in force now on top.
            QCOMPARE(grid->model()->rowCount(), 2);
            QCOMPARE(cell(grid, 0, 0), dates::shortDate(QDate(2026, 3, 10)));
            QCOMPARE(cell(grid, 0, 2), QStringLiteral("Майстер"));
            QCOMPARE(cell(grid, 1, 2), QStringLiteral("Токар"));

            // A transfer typed in: Insert above the current row.
            key(Qt::Key_Insert);
            typeRow({QStringLiteral("01052026"), QStringLiteral("З"), QStringLiteral("Начальник цеху"), QStringLiteral("7"),
                     QStringLiteral("12345"), QStringLiteral("0,5")});
            key(Qt::Key_Down);
            // A part-time row with a bad day of the week: refused, nothing written.
            key(Qt::Key_Insert);
            key(Qt::Key_Home);
            typeRow({QStringLiteral("01062026"), QStringLiteral("З"), QString(), QString(), QStringLiteral("19")});
            key(Qt::Key_Down);
            QVERIFY(card->tRecord.isEditing());
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);

            auto *sex = card->findChild<QComboBox *>(QStringLiteral("sexBox"));
            sex->setFocus();
            key(Qt::Key_Down);
            QCOMPARE(sex->currentText(), QStringLiteral("ч"));
            checked = true;
            card->accept();
        });
        QTest::mouseClick(cardButton, Qt::LeftButton);
        QVERIFY(watch->done());
        QVERIFY(checked);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral(
                                        "Робочі дні тижня записують цифрами від 1 (понеділок) до 7 (неділя), кожну один раз: «19» так не записано.")});
        const auto may = app::recordOn(t->db(), 1, QDate(2026, 5, 20));
        QVERIFY(may);
        QCOMPARE(may->unit, QStringLiteral("З"));
        QCOMPARE(may->position, QStringLiteral("Начальник цеху"));
        QCOMPARE(may->schedule.dayHours, 7.0);
        QCOMPARE(may->schedule.share, 0.5);
        QCOMPARE(app::unitOn(t->db(), 1, QDate(2026, 4, 30)), QStringLiteral("Ц1"));
        QCOMPARE(app::sexOf(t->db(), 1), QStringLiteral("ч"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM employee_record WHERE rec_tab_N = 2")).toInt(), 0);
    }

    // The report window offers the clerk's unit beside the choice of employees,
    // the specified controls where they were; its list follows the unit.
    void reportWindowCoversTheUnit()
    {
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (2, '2025-01-01', 'Ц1')"));
        TfReport w(t->db(), nullptr, QStringLiteral("Ц1"));
        auto *unit = w.findChild<QCheckBox *>(QStringLiteral("cbUnit"));
        QCOMPARE(unit->text(), QStringLiteral("Підрозділ"));
        QVERIFY(unit->isChecked());
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->geometry(), QRect(688, 200, 185, 81));
        QCOMPARE(w.chosenUnit(), QStringLiteral("Ц1"));
        QCOMPARE(w.tWorks->rowCount(), 1);
        QCOMPARE(w.tWorks->fieldByName(QStringLiteral("tab_N"))->asInteger(), 2);
        // The works covers its shop: both.
        auto *box = w.findChild<QComboBox *>(QStringLiteral("unitBox"));
        box->setCurrentIndex(box->findData(QStringLiteral("З")));
        emit box->activated(box->currentIndex());
        QCOMPARE(w.tWorks->rowCount(), 2);
        unit->click();
        QCOMPARE(w.chosenUnit(), QString());
        QCOMPARE(w.tWorks->rowCount(), 2);
        QCOMPARE(messages->count(), 0);
    }

    // The import window shows how it reads the columns and the rows in error,
    // and writes nothing until the clerk goes on without those rows.
    void importWindowGoesOnOnlyWhenTold()
    {
        const QString file = t->dir() + QStringLiteral("/працівники.csv");
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBFТабельний номер;Прізвище;Підрозділ\n7;Мельник;Ц1\n8;Бойко;Склад\n");
        csv.close();
        TfEmployeeImport w(t->db());
        QCOMPARE(w.property("helpKeyword").toString(), QStringLiteral("імпорт працівників"));
        w.loadFile(file);
        auto *mapping = w.findChild<QTableWidget *>(QStringLiteral("mappingTable"));
        QCOMPARE(mapping->item(0, 0)->text(), QStringLiteral("Табельний номер"));
        QCOMPARE(qobject_cast<QComboBox *>(mapping->cellWidget(0, 1))->currentText(), QStringLiteral("Таб №"));
        auto *errors = w.findChild<QListWidget *>(QStringLiteral("errorsList"));
        QCOMPARE(errors->count(), 1);
        QCOMPARE(errors->item(0)->text(), QStringLiteral("Рядок 3: немає підрозділу «Склад» у довіднику підрозділів."));
        auto *importButton = w.findChild<QPushButton *>(QStringLiteral("importButton"));
        QVERIFY(!importButton->isEnabled());
        w.findChild<QCheckBox *>(QStringLiteral("skipBox"))->click();
        QVERIFY(importButton->isEnabled());
        importButton->click();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Імпортовано працівників: додано 1, оновлено 0.")});
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE tab_N IN (7, 8)")).toInt(), 1);
        QCOMPARE(app::unitOn(t->db(), 7, QDate::currentDate()), QStringLiteral("Ц1"));
        QVERIFY(!importButton->isEnabled());
    }

    // The clerk changes how a column is read before going on: the file is
    // checked again with the chosen fields, and a column left unread is no error.
    void importWindowTakesTheClerksMapping()
    {
        const QString file = t->dir() + QStringLiteral("/свої заголовки.csv");
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Номер;Прізвище;Примітка\n7;Мельник;новий\n8;Бойко;\n");
        csv.close();
        TfEmployeeImport w(t->db());
        w.loadFile(file);
        auto *mapping = w.findChild<QTableWidget *>(QStringLiteral("mappingTable"));
        auto *errors = w.findChild<QListWidget *>(QStringLiteral("errorsList"));
        auto *importButton = w.findChild<QPushButton *>(QStringLiteral("importButton"));
        const auto fieldOf = [&](int row) { return qobject_cast<QComboBox *>(mapping->cellWidget(row, 1)); };
        QCOMPARE(mapping->rowCount(), 3);
        QCOMPARE(fieldOf(0)->currentText(), QStringLiteral("(не читати)"));
        QCOMPARE(fieldOf(1)->currentText(), QStringLiteral("Прізвище"));
        QCOMPARE(errors->count(), 3); // two unknown columns, and no personnel number
        QVERIFY(!importButton->isEnabled());

        const auto choose = [&](int row, const QString &field) {
            QComboBox *box = fieldOf(row);
            box->setCurrentIndex(box->findText(field));
            emit box->activated(box->currentIndex());
        };
        // One field for two columns is refused, by line.
        choose(2, QStringLiteral("Прізвище"));
        QVERIFY(errors->count() >= 1);
        QCOMPARE(errors->item(0)->text(), QStringLiteral("Рядок 1: поле «Прізвище» вибрано для двох стовпців."));
        choose(2, QStringLiteral("(не читати)"));
        choose(0, QStringLiteral("Таб №"));
        QCOMPARE(errors->count(), 0);
        QCOMPARE(fieldOf(0)->currentText(), QStringLiteral("Таб №"));
        QVERIFY(importButton->isEnabled());
        importButton->click();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Імпортовано працівників: додано 2, оновлено 0.")});
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 8")).toString(), QStringLiteral("Бойко"));
    }

    // The clerk chooses a working unit: the main window says it beside the
    // period, the choice stays with the login, and the timesheet lists the
    // unit's employees (its sub-units' too) alone.
    void workingUnitNarrowsTheTimesheet()
    {
        t->addUser(QStringLiteral("anna"), QStringLiteral("секрет"));
        t->setPeriod(QDate(2026, 3, 1));
        t->addEmployee(3, QStringLiteral("Бондар"));
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent) VALUES ('Д1', 'Дільниця', 'Ц1')"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (2, '2025-01-01', 'Д1')"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (3, '2025-01-01', 'З')"));
        // Employee 3 moves into the shop's section on the 10th of the working month.
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (3, '2026-03-10', 'Д1')"));
        auto main = test::signedInMainWindow(t->location(), QStringLiteral("anna"), QStringLiteral("секрет"));
        QVERIFY(main);
        QCOMPARE(main->unitText(), QString());

        auto choose = test::onModal<TfWorkingUnit>([&](TfWorkingUnit *dialog) {
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("unitBox"));
            QCOMPARE(box->itemText(0), QStringLiteral("Усі підрозділи"));
            box->setCurrentIndex(box->findData(QStringLiteral("Ц1")));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        main->workingUnitClick();
        QVERIFY(choose->done());
        QCOMPARE(main->unitText(), QStringLiteral("Підрозділ: Цех №1"));
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QStringLiteral("Ц1"));

        QList<int> listed;
        auto timesheet = test::onModal<TfTabel>([&](TfTabel *w) {
            auto *grid = w->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                listed << grid->model()->index(row, 0).data().toInt();
            w->accept();
        });
        main->N7Click();
        QVERIFY(timesheet->done());
        QCOMPARE(listed, (QList<int>{2, 3}));

        // All units again: everyone.
        auto all = test::onModal<TfWorkingUnit>([&](TfWorkingUnit *dialog) {
            dialog->findChild<QComboBox *>(QStringLiteral("unitBox"))->setCurrentIndex(0);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        main->workingUnitClick();
        QCOMPARE(main->unitText(), QString());
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QString());
        listed.clear();
        auto again = test::onModal<TfTabel>([&](TfTabel *w) {
            auto *grid = w->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                listed << grid->model()->index(row, 0).data().toInt();
            w->accept();
        });
        main->N7Click();
        QCOMPARE(listed, (QList<int>{1, 2, 3}));
    }
};

QTEST_MAIN(TestPersonnelWindows)
#include "tst_personnel_windows.moc"
