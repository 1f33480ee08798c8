// zevra-test: both-engines
// "Невихід на кілька днів" as the clerk drives it from the timesheet: Ctrl+R
// and the lower grid's context menu, the dates typed through the mask, the
// reason picked, several employees ticked in a list found with Ctrl+F, the
// summary, the new rows in the grid at once, and a refused date.
#include "Children.h"
#include "MessageLog.h"
#include "ModelContract.h"
#include "Modal.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "recording/range.h"
#include "recording/rangeworks.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace zevra;
using zevra::test::child;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

namespace {

const QString periodRefusal = QStringLiteral("Введена дата не доривнює даті робочого періоду");

void chooseReason(QComboBox *box, const QString &name)
{
    box->setFocus();
    const int index = box->findText(name);
    QVERIFY(index >= 0);
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

} // namespace

class TestRangeWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfTabel> w;
    std::unique_ptr<zevra::test::MessageLog> messages;

    DataGrid *upper() const { return child<DataGrid>(w.get(), "DBGrid1"); }
    DataGrid *lower() const { return child<DataGrid>(w.get(), "DBGrid2"); }
    int stored(const QString &where) { return t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE ") + where).toInt(); }
    void open()
    {
        w = std::make_unique<TfTabel>(t->db(), QDate(2026, 12, 1));
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(focus(), lower());
    }
    // A week of sick leave in the dialog: 07.12.2026 to 13.12.2026, the rest as it opens.
    static void fillWeekOfSickLeave(TfRange *dialog)
    {
        chooseReason(child<QComboBox>(dialog, "reasonBox"), QStringLiteral("Лікарняний"));
        zevra::test::typeMaskedDate(child<QLineEdit>(dialog, "firstDate"), QStringLiteral("07122026"));
        zevra::test::typeMaskedDate(child<QLineEdit>(dialog, "lastDate"), QStringLiteral("13122026"));
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Іван"));
        t->addEmployee(4, QStringLiteral("Мельник"), QStringLiteral("Ольга"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 9), 2, 8);
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    // Ctrl+R in the lower grid, a week typed, "Так": the working days written, the
    // day already of that reason skipped and named, the grid showing the rows at once.
    void ctrlRWritesAWeekOfSickLeave()
    {
        open();
        QCOMPARE(lower()->model()->rowCount(), 2);
        QString shownEmployee;
        bool byNorm = false, workingOnly = false;
        QStringList reasons;
        QString keyword;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            shownEmployee = child<QLabel>(dialog, "employeeName")->text();
            byNorm = child<QRadioButton>(dialog, "byNorm")->isChecked();
            workingOnly = child<QCheckBox>(dialog, "workingDaysOnly")->isChecked();
            auto *box = child<QComboBox>(dialog, "reasonBox");
            for (int i = 0; i < box->count(); ++i)
                reasons << box->itemText(i);
            keyword = dialog->property("helpKeyword").toString();
            fillWeekOfSickLeave(dialog);
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
        });
        key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(watch->done());
        QCOMPARE(shownEmployee, QStringLiteral("1 Шевченко Тарас"));
        QVERIFY(byNorm);
        QVERIFY(workingOnly);
        QCOMPARE(reasons, (QStringList{QStringLiteral("Відпустка"), QStringLiteral("Лікарняний")}));
        QCOMPARE(keyword, QStringLiteral("невихід на кілька днів"));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Записано днів невиходу: 4.\n\nПропущено дні, на які вже записано "
                                                               "«Лікарняний»:\n09.12.2026")});
        QCOMPARE(messages->last().icon, QMessageBox::NoIcon);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1 AND tabel_id_nevih = 2 AND tabel_hour = 8")), 5);
        QCOMPARE(lower()->model()->rowCount(), 6);
        QCOMPARE(lower()->model()->index(5, 1).data().toString(), QStringLiteral("Лікарняний"));
    }

    // A vacation day inside the week: the dialog names it and asks before
    // writing; "Ні" leaves the dialog open with nothing written, "Так" writes
    // and the summary warns of the day past its norm.
    void aDayHoldingAnotherAbsenceIsNamedFirst()
    {
        t->addAbsence(1, QDate(2026, 12, 8), 1, 8);
        open();
        const QString day = QStringLiteral("08.12.2026: Відпустка 8 год (разом 16 год при нормі 8)");
        int writtenAfterNo = -1;
        bool openAfterNo = false;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            fillWeekOfSickLeave(dialog);
            messages->answer(QMessageBox::No);
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
            writtenAfterNo = stored(QStringLiteral("tabel_id_nevih = 2"));
            openAfterNo = dialog->isVisible();
            messages->answer(QMessageBox::Yes);
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
        });
        key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(watch->done());
        QCOMPARE(writtenAfterNo, 1);
        QVERIFY(openAfterNo);
        const QString question = QStringLiteral("На ці дні вже записано інші невиходи:\n%1\n\nГодини днів, позначених «разом», перевищать "
                                                "норму робочого часу дня. Записати «Лікарняний» і на них? Підсумок назве ці дні.")
                                     .arg(day);
        QCOMPARE(messages->texts(),
                 (QStringList{question, question,
                              QStringLiteral("Записано днів невиходу: 4.\n\nПропущено дні, на які вже записано «Лікарняний»:\n09.12.2026\n\n"
                                             "Увага: ці дні записано понад норму робочого часу дня:\n%1")
                                  .arg(day)}));
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 1 AND tabel_id_nevih = 2")), 5);
    }

    // The same dialog from the lower grid's context menu; a date of another
    // month refused through the error handler, the dialog still open, nothing written.
    void contextMenuAndARefusedDate()
    {
        open();
        QAction *action = w->rangeAction();
        QVERIFY(lower()->actions().contains(action));
        QCOMPARE(lower()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(action->text(), QStringLiteral("Невихід на кілька днів…"));
        bool stillOpen = false;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            fillWeekOfSickLeave(dialog);
            zevra::test::typeMaskedDate(child<QLineEdit>(dialog, "lastDate"), QStringLiteral("04012027"));
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
            stillOpen = dialog->isVisible();
            QTest::mouseClick(child<QPushButton>(dialog, "bNo"), Qt::LeftButton);
        });
        action->trigger();
        QVERIFY(watch->done());
        QVERIFY(stillOpen);
        QCOMPARE(messages->texts(),
                 QStringList{QStringLiteral("Дата 04.01.2027 поза робочим місяцем: проміжок має лежати в межах місяця грудень 2026.")});
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        QCOMPARE(stored(QStringLiteral("1 = 1")), 2);
        QCOMPARE(lower()->model()->rowCount(), 2);
    }

    // A row being typed that the date check refuses keeps the dialog shut: the row stays to be mended.
    void aRefusedRowInEditOpensNoDialog()
    {
        open();
        key(Qt::Key_Insert);
        key(Qt::Key_Home);
        zevra::test::typeText(QStringLiteral("05012027"));
        bool opened = false;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            opened = true;
            dialog->reject();
        });
        key(Qt::Key_R, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(messages->texts(), QStringList{periodRefusal});
        QVERIFY(w->tTabel.isEditing());
        QCOMPARE(stored(QStringLiteral("1 = 1")), 2);
    }

    // With no current employee there is no one to write for: said, and no dialog.
    void noEmployeeOpensNoDialog()
    {
        t->exec(QStringLiteral("DELETE FROM tabel"));
        t->exec(QStringLiteral("DELETE FROM works"));
        open();
        bool opened = false;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            opened = true;
            dialog->reject();
        });
        w->rangeAction()->trigger();
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Немає працівника, для якого записати невихід.")});
    }

    // "Для кількох працівників…": the list opens with the current employee
    // ticked; Ctrl+F finds the others, Space ticks them; the summary lists each.
    // The list of employees takes Enter as "Так" and Esc as "Ні"; Esc leaves
    // the range dialog with nothing written.
    void keysOfTheRangeDialogs()
    {
        {
            TfRangeWorks works(t->db(), {1});
            works.show();
            QVERIFY(QTest::qWaitForWindowActive(&works));
            auto *grid = child<DataGrid>(&works, "DBGrid1");
            QTRY_COMPARE(focus(), grid);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Space);
            QTest::keyClick(grid, Qt::Key_Return);
            QCOMPARE(works.result(), int(QDialog::Accepted));
            QCOMPARE(works.ticked().size(), 2);
        }
        {
            TfRangeWorks works(t->db(), {1});
            works.show();
            QVERIFY(QTest::qWaitForWindowActive(&works));
            QTest::keyClick(child<DataGrid>(&works, "DBGrid1"), Qt::Key_Escape);
            QVERIFY(!works.isVisible());
            QCOMPARE(works.result(), int(QDialog::Rejected));
        }
        TfRange range(t->db(), QDate(2026, 12, 1), 1, QStringLiteral("1 Шевченко Тарас"));
        range.show();
        QVERIFY(QTest::qWaitForWindowActive(&range));
        fillWeekOfSickLeave(&range);
        key(Qt::Key_Escape);
        QVERIFY(!range.isVisible());
        QCOMPARE(range.result(), int(QDialog::Rejected));
        QCOMPARE(stored(QStringLiteral("1 = 1")), 2);
        QVERIFY(messages->texts().isEmpty());
    }

    void severalEmployeesFromTheList()
    {
        open();
        QStringList tickedAtFirst;
        QString shown;
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            auto list = zevra::test::onModal<TfRangeWorks>([&](TfRangeWorks *works) {
                tickedAtFirst.clear();
                for (int n : works->ticked())
                    tickedAtFirst << QString::number(n);
                auto *grid = child<DataGrid>(works, "DBGrid1");
                grid->setFocus();
                for (const QString &surname : {QStringLiteral("бойко"), QStringLiteral("Мельник")}) {
                    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
                    zevra::test::typeText(surname);
                    key(Qt::Key_Escape);
                    QTest::keyClick(grid, Qt::Key_Space);
                }
                // Ticked by mistake and unticked again.
                QTest::keyClick(grid, Qt::Key_Up);
                QTest::keyClick(grid, Qt::Key_Space);
                QTest::keyClick(grid, Qt::Key_Space);
                QTest::mouseClick(child<QPushButton>(works, "bYes"), Qt::LeftButton);
            });
            fillWeekOfSickLeave(dialog);
            QTest::mouseClick(child<QPushButton>(dialog, "bSeveral"), Qt::LeftButton);
            QVERIFY(list->done());
            QCOMPARE(dialog->employees(), (QList<int>{1, 3, 4}));
            shown = child<QLabel>(dialog, "employeeName")->text();
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
        });
        key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(watch->done());
        QCOMPARE(tickedAtFirst, QStringList{QStringLiteral("1")});
        QCOMPARE(shown, QStringLiteral("обрано працівників: 3 (Шевченко, Бойко, Мельник)"));
        QCOMPARE(messages->texts(),
                 QStringList{QStringLiteral("Записано днів невиходу: 14.\n\n1 Шевченко Тарас: 4\n3 Бойко Іван: 5\n4 Мельник Ольга: 5\n\n"
                                            "Пропущено дні, на які вже записано «Лікарняний»:\n1 Шевченко Тарас: 09.12.2026")});
        QCOMPARE(stored(QStringLiteral("tabel_id_nevih = 2")), 15);
        QCOMPARE(stored(QStringLiteral("tabel_tab_N = 2")), 0);
        QCOMPARE(lower()->model()->rowCount(), 6);
    }
};

QTEST_MAIN(TestRangeWindow)
#include "tst_rangewindow.moc"
