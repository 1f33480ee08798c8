// zevra-test: both-engines
// The leave balance where the clerk sees it: the timesheet shows the current
// employee's basic leave left on the working month's last day and updates it
// once a leave is posted; the range entry names the balance before a leave
// longer than it, writing only on "Так"; the leave entitlements window
// edits the kinds through the application's rules.
#include "Children.h"
#include "MessageLog.h"
#include "Modal.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "data/DataSource.h"
#include "data/TableObject.h"
#include "recording/card.h"
#include "recording/leaveplan.h"
#include "recording/leaverights.h"
#include "recording/range.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zevra;
using zevra::test::child;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

class TestLeaveWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<zevra::test::MessageLog> messages;

    QString balanceText(TfTabel &w) { return child<QLabel>(&w, "leaveBalance")->text(); }
    int leaveDays() { return t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_id_nevih = 1")).toInt(); }

    // The range dialog from the timesheet: a leave of every calendar day from `first` to `last`.
    void enterLeave(TfTabel &w, const QString &first, const QString &last)
    {
        auto watch = zevra::test::onModal<TfRange>([&](TfRange *dialog) {
            auto *box = child<QComboBox>(dialog, "reasonBox");
            box->setCurrentIndex(box->findText(QStringLiteral("Щорічна відпустка")));
            child<QCheckBox>(dialog, "workingDaysOnly")->setChecked(false);
            zevra::test::typeMaskedDate(child<QLineEdit>(dialog, "firstDate"), first);
            zevra::test::typeMaskedDate(child<QLineEdit>(dialog, "lastDate"), last);
            QTest::mouseClick(child<QPushButton>(dialog, "bYes"), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        w.rangeAction()->trigger();
        QVERIFY(watch->done());
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        // Hired 01.12.2025: six months worked by June 2026, 24 days owed for the first working year.
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Петрович"), QDate(2025, 12, 1));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"), QDate(2026, 5, 1));
        t->addReason(1, QStringLiteral("Щорічна відпустка"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В')"));
        for (int day = 1; day <= 10; ++day)
            t->addAbsence(1, QDate(2026, 6, day), 1, 8);
    }
    void cleanup()
    {
        t.reset();
        messages.reset();
    }

    void timesheetShowsAndUpdatesTheBalance()
    {
        TfTabel w(t->db(), QDate(2026, 6, 1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(balanceText(w), QStringLiteral("Залишок відпустки на 30.06.2026: 14 дн."));
        // The label stands beside the lower grid's caption, the specified controls where they were.
        QCOMPARE(child<DataGrid>(&w, "DBGrid2")->geometry(), QRect(16, 272, 521, 161));
        QVERIFY(!child<QLabel>(&w, "leaveBalance")->geometry().intersects(child<DataGrid>(&w, "DBGrid2")->geometry()));

        enterLeave(w, QStringLiteral("15062026"), QStringLiteral("18062026"));
        QCOMPARE(leaveDays(), 14);
        QCOMPARE(balanceText(w), QStringLiteral("Залишок відпустки на 30.06.2026: 10 дн."));

        // Another employee: the figure follows the current row (one hired in May has six months to go).
        auto *upper = child<DataGrid>(&w, "DBGrid1");
        upper->setFocus();
        QTest::keyClick(upper, Qt::Key_Down);
        QCOMPARE(balanceText(w), QStringLiteral("Залишок відпустки на 30.06.2026: 0 дн."));
    }

    void rangeEntryWarnsOfALeaveLongerThanTheBalance()
    {
        TfTabel w(t->db(), QDate(2026, 6, 1));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // 14 left; 15 days asked: "Ні" writes nothing.
        messages->answer(QMessageBox::No);
        enterLeave(w, QStringLiteral("15062026"), QStringLiteral("29062026"));
        QCOMPARE(leaveDays(), 10);
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->last().icon, QMessageBox::Warning);
        QVERIFY2(messages->last().text.contains(QStringLiteral("1 Шевченко: 15 дн. відпустки, а залишок на 29.06.2026 — 14 дн.")),
                 qPrintable(messages->last().text));
        // "Так": the clerk goes on, and the balance goes below zero.
        messages->clear();
        messages->answer(QMessageBox::Yes);
        enterLeave(w, QStringLiteral("15062026"), QStringLiteral("29062026"));
        QCOMPARE(leaveDays(), 25);
        QCOMPARE(balanceText(w), QStringLiteral("Залишок відпустки на 30.06.2026: -1 дн."));
    }

    // A dismissed employee's card names the unused days paid out: half of the
    // last working year's 24 days (worked to 30.06 of a year from 01.01).
    void cardOfADismissedEmployeeNamesTheCompensation()
    {
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Іван"), QStringLiteral("Петрович"), QDate(2024, 1, 1), QDate(2025, 6, 30));
        for (int day = 4; day <= 27; ++day)
            t->addAbsence(3, QDate(2024, 11, day), 1, 8);
        data::TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        works.moveTo(works.locate(QStringLiteral("tab_N"), 3));
        data::DataSource source(&works);
        TfEmployeeCard card(t->db(), &source);
        QCOMPARE(child<QLabel>(&card, "leaveLabel")->text(), QStringLiteral("До компенсації при звільненні: 12 дн. відпустки"));
        works.moveTo(works.locate(QStringLiteral("tab_N"), 1));
        TfEmployeeCard working(t->db(), &source);
        QVERIFY2(child<QLabel>(&working, "leaveLabel")->text().startsWith(QStringLiteral("Залишок відпустки на ")),
                 qPrintable(child<QLabel>(&working, "leaveLabel")->text()));
    }

    // The schedule's window lists the chosen year's and unit's periods, and
    // refuses one that runs into the next year.
    void scheduleWindowByYearAndUnit()
    {
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц', 'Цех')"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (1, '2025-12-01', 'Ц')"));
        t->exec(QStringLiteral("INSERT INTO leave_plan (lp_tab_N, lp_kind, lp_from, lp_to) VALUES (1, 1, '2026-07-01', '2026-07-24')"));
        t->exec(QStringLiteral("INSERT INTO leave_plan (lp_tab_N, lp_kind, lp_from, lp_to) VALUES (2, 1, '2026-08-03', '2026-08-16')"));
        t->exec(QStringLiteral("INSERT INTO leave_plan (lp_tab_N, lp_kind, lp_from, lp_to) VALUES (2, 1, '2027-08-02', '2027-08-15')"));
        TfLeavePlan w(t->db(), 2026);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *grid = child<DataGrid>(&w, "planGrid");
        QCOMPARE(grid->model()->rowCount(), 2);
        auto *units = child<QComboBox>(&w, "unitBox");
        units->setCurrentIndex(units->findData(QStringLiteral("Ц")));
        Q_EMIT units->activated(units->currentIndex());
        QCOMPARE(grid->model()->rowCount(), 1);
        w.tPlan.edit();
        w.tPlan.fieldByName(QStringLiteral("lp_to"))->setValue(QDateTime(QDate(2027, 1, 5), QTime(0, 0)));
        try {
            w.tPlan.post();
            QFAIL("a period into the next year was posted");
        } catch (const ValidationError &error) {
            QVERIFY(error.message().startsWith(QStringLiteral("Графік відпусток складають на календарний рік")));
        }
        w.tPlan.cancel();
    }

    void entitlementsWindowKeepsACodeToOneKind()
    {
        TfLeaveRights w(t->db());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Відпустки: права"));
        QCOMPARE(w.property("helpKeyword").toString(), QStringLiteral("відпустки"));
        QCOMPARE(child<DataGrid>(&w, "kindsGrid")->model()->rowCount(), 3);
        QCOMPARE(child<DataGrid>(&w, "stopsGrid")->model()->rowCount(), 3);
        // The additional leave may not take the basic leave's code.
        w.tKinds.moveTo(w.tKinds.locate(QStringLiteral("lk_id"), 2));
        w.tKinds.edit();
        w.tKinds.fieldByName(QStringLiteral("lk_codes"))->setValue(QStringLiteral("Д, В"));
        try {
            w.tKinds.post();
            QFAIL("a code of another kind was posted");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("«В» уже належить відпустці «Щорічна основна відпустка»")), qPrintable(error.message()));
        }
        w.tKinds.cancel();
        QCOMPARE(t->scalar(QStringLiteral("SELECT lk_codes FROM leave_kind WHERE lk_id = 2")).toString(), QStringLiteral("Д"));
    }
};

QTEST_MAIN(TestLeaveWindows)
#include "tst_leave_windows.moc"
