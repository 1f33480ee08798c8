// The windows "Коди табеля" and "Виробничий календар", driven by keys: their
// captions, a code typed twice refused with a message, the norms of a year.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "recording/codes.h"
#include "recording/workcalendar.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::test::typeText;

class TestCalendarWindows : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MessageLog> messages;
    std::unique_ptr<TestDatabase> t;

    // Types a new code row at the end of the codes grid and tries to post it.
    void typeCode(TfCodes &w, const QString &letter, const QString &digit)
    {
        widgets::DataGrid *grid = w.codesGrid();
        grid->setFocus();
        QApplication::setActiveWindow(&w);
        w.tCodes.last();
        grid->appendRow(true);
        typeText(letter);
        key(Qt::Key_Tab);
        typeText(digit);
        key(Qt::Key_Tab);
        typeText(QStringLiteral("Вихідний день"));
        key(Qt::Key_Tab);
        grid->commitCellEditor();
        w.tCodes.fieldByName(QStringLiteral("code_group"))->setValue(21);
        widgets::guarded(&w, [&] { w.tCodes.post(); });
    }

private Q_SLOTS:
    void init()
    {
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Sqlite);
    }
    void cleanup()
    {
        t.reset();
        messages.reset();
    }

    void codesWindowRefusesACodeTypedTwice_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("digit");
        QTest::addColumn<QString>("message");
        QTest::newRow("Latin look-alike") << QStringLiteral("B") << QStringLiteral("31") << QStringLiteral("Код «В» уже є в довіднику: код має бути єдиним.");
        QTest::newRow("letter") << QStringLiteral("В") << QStringLiteral("31") << QStringLiteral("Код «В» уже є в довіднику: код має бути єдиним.");
        QTest::newRow("digit") << QStringLiteral("ВХ") << QStringLiteral("08") << QStringLiteral("Цифровий код 08 уже є в довіднику: код має бути єдиним.");
        QTest::newRow("one digit") << QStringLiteral("ВХ") << QStringLiteral("8") << QStringLiteral("Цифровий код має складатися з двох цифр, наприклад 08.");
    }
    void codesWindowRefusesACodeTypedTwice()
    {
        QFETCH(QString, letter);
        QFETCH(QString, digit);
        QFETCH(QString, message);
        TfCodes w(t->db());
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Коди табеля"));
        QCOMPARE(w.tCodes.rowCount(), 30);
        typeCode(w, letter, digit);
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(w.tCodes.isEditing());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM timesheet_code")).toInt(), 30);
    }

    void codesWindowTakesANewCode()
    {
        TfCodes w(t->db());
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeCode(w, QStringLiteral("ВХ"), QStringLiteral("31"));
        QCOMPARE(messages->texts(), QStringList{});
        QCOMPARE(t->scalar(QStringLiteral("SELECT code_name FROM timesheet_code WHERE code_letter = 'ВХ'")).toString(),
                 QStringLiteral("Вихідний день"));
    }

    // Ctrl+Delete in these windows asks in Ukrainian; a code some reason has
    // is kept, and the refusal names the reason.
    void deletingACodeInUse()
    {
        t->addReason(1, QStringLiteral("Щорічна відпустка"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В')"));
        TfCodes w(t->db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.tCodes.locate(QStringLiteral("code_letter"), QStringLiteral("В")) >= 0, true);
        w.tCodes.moveTo(w.tCodes.locate(QStringLiteral("code_letter"), QStringLiteral("В")));
        messages->answer(QMessageBox::Yes);
        w.codesGrid()->deleteRow();
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("Вилучити запис?"),
                                                 QStringLiteral("Код «В» мають причини невиходів: «Щорічна відпустка». Спершу дайте їм інший код "
                                                                "у «Коди причин невиходів».")}));
        QCOMPARE(messages->first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM timesheet_code WHERE code_letter = 'В'")).toInt(), 1);
        // A code no reason has goes.
        messages->clear();
        w.tCodes.moveTo(w.tCodes.locate(QStringLiteral("code_letter"), QStringLiteral("ТВ")));
        w.codesGrid()->deleteRow();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Вилучити запис?")});
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM timesheet_code WHERE code_letter = 'ТВ'")).toInt(), 0);
    }

    // The groups show how each counts its hours; the clerk changes one by
    // the list of ways, and form П-5 counts by it.
    void groupsShowAndChangeHowTheyCount()
    {
        TfCodes w(t->db());
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.tGroups.rowCount(), 17);
        QCOMPARE(w.groupsGrid()->isReadOnly(), false);
        const int trips = w.tGroups.locate(QStringLiteral("group_id"), 6);
        QVERIFY(trips >= 0);
        w.tGroups.moveTo(trips);
        QCOMPARE(w.tGroups.fieldByName(QStringLiteral("counts_title"))->asString(), QStringLiteral("години дня за графіком як відпрацьовані"));
        w.tGroups.edit();
        w.tGroups.fieldByName(QStringLiteral("group_counts"))->setValue(1);
        widgets::guarded(&w, [&] { w.tGroups.post(); });
        QCOMPARE(messages->texts(), QStringList{});
        QCOMPARE(t->scalar(QStringLiteral("SELECT group_counts FROM timesheet_group WHERE group_id = 6")).toInt(), 1);
        QCOMPARE(w.tGroups.fieldByName(QStringLiteral("counts_title"))->asString(), QStringLiteral("неявка: години вираховують з норми дня"));
        // A way the program does not know is refused by the database and nothing changes.
        w.tGroups.edit();
        w.tGroups.fieldByName(QStringLiteral("group_counts"))->setValue(9);
        widgets::guarded(&w, [&] { w.tGroups.post(); });
        QCOMPARE(messages->texts().size(), 1);
        QCOMPARE(t->scalar(QStringLiteral("SELECT group_counts FROM timesheet_group WHERE group_id = 6")).toInt(), 1);
    }

    void unmappedReasonsAreListed()
    {
        t->addReason(1, QStringLiteral("Лікарняний"));
        t->addReason(2, QStringLiteral("Неявка з дозволу"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'ТН')"));
        TfCodes w(t->db());
        zevra::test::checkModelContracts(&w);
        QCOMPARE(w.tReasonCodes.rowCount(), 1);
        QCOMPARE(w.tReasonCodes.fieldByName(QStringLiteral("reason_title"))->asString(), QStringLiteral("Лікарняний"));
        // The code with what it means, in the grid and in its list.
        QCOMPARE(w.tReasonCodes.fieldByName(QStringLiteral("code_title"))->asString(),
                 QStringLiteral("ТН — Тимчасова непрацездатність, що оплачується"));
        QCOMPARE(w.qUnmapped.rowCount(), 1);
        QCOMPARE(w.qUnmapped.fieldByName(QStringLiteral("name_nevih"))->asString(), QStringLiteral("Неявка з дозволу"));

        // A double click on it starts its row among the reasons' codes, the codes open to choose from.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        widgets::DataGrid *unmapped = w.unmappedGrid();
        const QRect cell = unmapped->visualRect(unmapped->model()->index(0, 1));
        QTest::mouseDClick(unmapped->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(w.tReasonCodes.isEditing());
        QCOMPARE(w.tReasonCodes.fieldByName(QStringLiteral("rc_id_nevih"))->asInteger(), 2);
        auto *codes = qobject_cast<QComboBox *>(w.reasonCodesGrid()->cellEditor());
        QVERIFY(codes);
        QCOMPARE(codes->itemText(codes->findText(QStringLiteral("ТН"), Qt::MatchStartsWith)),
                 QStringLiteral("ТН — Тимчасова непрацездатність, що оплачується"));
        // The list shows each name whole, however narrow the column.
        QTRY_VERIFY(codes->view()->isVisible());
        QVERIFY(codes->view()->width() >= codes->view()->sizeHintForColumn(0));
        QCOMPARE(messages->texts(), QStringList{});
    }

    void calendarWindowShowsTheYearsNorms()
    {
        TfWorkCalendar w(t->db());
        zevra::test::checkModelContracts(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Виробничий календар"));
        w.setYear(2026);
        QCOMPARE(w.monthCell(1, 1), QStringLiteral("22"));
        QCOMPARE(w.monthCell(1, 2), QStringLiteral("176"));
        QVERIFY2(w.monthCell(1, 3).startsWith(QStringLiteral("святкові 1")), qPrintable(w.monthCell(1, 3)));
        QVERIFY(w.monthCell(1, 3).endsWith(QStringLiteral("(воєнний стан: не діють)")));
        // Beside them the peacetime norms, the month's and the year's.
        QCOMPARE(w.monthCell(1, 4), QStringLiteral("21")); // 1 January a holiday
        QCOMPARE(w.monthCell(1, 5), QStringLiteral("168"));
        auto *yearTotal = w.findChild<QLabel *>(QStringLiteral("yearNormLabel"));
        QVERIFY2(yearTotal->text().startsWith(QStringLiteral("За рік: 261 робочий день, 2088 годин; у мирний час: ")), qPrintable(yearTotal->text()));
        // The year's total with its nouns' forms; a year past the filled ones says so.
        auto *total = w.findChild<QLabel *>(QStringLiteral("yearNormLabel"));
        w.setYear(2021);
        QCOMPARE(total->text(), QStringLiteral("За рік: 250 робочих днів, 1994 години"));
        w.setYear(2040);
        QVERIFY2(total->text().endsWith(QStringLiteral("Свята й перенесення заповнено на 2010–2035 роки: дні цього року внесіть в «Особливі дні року».")),
                 qPrintable(total->text()));
        // The week's days by name beside their numbers.
        w.tWeek.first();
        QCOMPARE(w.tWeek.fieldByName(QStringLiteral("day_name"))->asString(), QStringLiteral("Понеділок"));
        w.setYear(2019);
        QCOMPARE(w.monthCell(5, 2), QStringLiteral("174"));
        QVERIFY2(w.monthCell(5, 3).contains(QStringLiteral("робочі замість вихідних 11")), qPrintable(w.monthCell(5, 3)));
        QCOMPARE(w.tSpecialDays.rowCount(), t->scalar(QStringLiteral("SELECT count(*) FROM special_day WHERE special_date LIKE '2019-%'")).toInt());

        // The end of martial law, posted in its grid, brings 2026's holidays back.
        w.setYear(2026);
        w.tMartialLaw.first();
        w.tMartialLaw.fieldByName(QStringLiteral("martial_end"))->setAsString(QStringLiteral("31.12.2025"));
        w.tMartialLaw.post();
        QCOMPARE(w.monthCell(1, 2), QStringLiteral("168"));
    }
};

QTEST_MAIN(TestCalendarWindows)
#include "tst_calendar_windows.moc"
