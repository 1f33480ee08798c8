// zevra-test: both-engines
// The employee book driven by key and mouse events: adding, changing and
// deleting employees in its grid, the database's refusals as the clerk reads
// them, and closing with a row still in edit.
#include "MessageLog.h"
#include "BookWindowDriver.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/QueryObject.h"
#include "dates/DateFormat.h"
#include "recording/works.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::test::typeRow;
using zevra::widgets::DataGrid;

class TestWorks : public QObject, private zevra::test::BookWindowDriver<TfWorks>
{
    Q_OBJECT

private:
    int employees(const QString &where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("SELECT count(*) FROM works WHERE ") + where).toInt();
    }
    void newRowAtEnd()
    {
        BookWindowDriver::newRowAtEnd();
        QCOMPARE(w->tWorks.state(), data::Dataset::State::Insert);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2015, 3, 9));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Петрівна"), QDate(2018, 6, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 11, 3), 1, 4);
        open();
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    void windowAsLaidOut()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Довідник працівників підприємства"));
        QCOMPARE(w->size(), QSize(720, 437));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("Довідник працівників"));
        QCOMPARE(fWorks(), w.get());
        QCOMPARE(grid()->geometry(), QRect(8, 24, 697, 345));
        QCOMPARE(closeButton()->geometry(), QRect(312, 400, 75, 25));
        QCOMPARE(closeButton()->text(), QStringLiteral("Закрити"));
        QVERIFY(!closeButton()->isDefault());
        const QStringList titles{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"),
                                 QStringLiteral("По батькові"), QStringLiteral("Дата прийому"), QStringLiteral("Дата звільнення")};
        const QList<int> widths{62, 108, 109, 122, 115, 130};
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(grid()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
            QCOMPARE(grid()->columnWidth(c), widths[c]);
        }
        QCOMPARE(grid()->horizontalHeader()->font().family(), QStringLiteral("Book Antiqua"));
        QCOMPARE(rows(), 2);
        QCOMPARE(cell(0, 1), QStringLiteral("Шевченко"));
        QCOMPARE(cell(0, 4), dates::shortDate(QDate(2015, 3, 9)));
        QCOMPARE(cell(0, 5), QString());
        // The grid first, then the button; Esc and Enter in the grid do not close the window.
        QTest::keyClick(grid(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focus(), closeButton());
        grid()->setFocus();
        key(Qt::Key_Escape);
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(messages->count(), 0);
        // Enter on the focused button closes it.
        closeButton()->setFocus();
        QTest::keyClick(closeButton(), Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
    }

    void addChangeAndDeleteAnEmployee()
    {
        newRowAtEnd();
        typeRow({QStringLiteral("7"), QStringLiteral("Мельник"), QStringLiteral("Андрій"), QStringLiteral("Іванович"),
                 QStringLiteral("01092026")});
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // past the last cell: posted, and a new row begins
        QCOMPARE(employees(QStringLiteral("tab_N = 7 AND f_rab = 'Мельник' AND name_rab = 'Андрій' AND o_rab = 'Іванович'"
                                          " AND data_begin IS NOT NULL AND data_end IS NULL")),
                 1);
        QCOMPARE(rows(), 4);
        key(Qt::Key_Escape);
        QCOMPARE(rows(), 3);
        // Listed by Now_works (not dismissed) and so offered in the timesheet.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Now_works WHERE tab_N = 7")).toInt(), 1);

        // Changing: the surname of the first employee, and a date of dismissal in the past.
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        type(QStringLiteral("Шевчук"));
        key(Qt::Key_Return); // the cell taken in; End now goes to the last column
        key(Qt::Key_End);
        type(QStringLiteral("15012021"));
        key(Qt::Key_Down);
        QCOMPARE(scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Шевчук"));
        QCOMPARE(employees(QStringLiteral("tab_N = 1 AND data_end IS NOT NULL")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Now_works WHERE tab_N = 1")).toInt(), 0);

        // Deleting an employee without absences.
        QCOMPARE(grid()->dataset()->currentRow(), 1);
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(employees(QStringLiteral("tab_N = 2")), 0);
        QCOMPARE(rows(), 2);
    }

    void dismissedEmployeeIsInTheBookOnly()
    {
        newRowAtEnd();
        typeRow({QStringLiteral("8"), QStringLiteral("Бойко"), QStringLiteral("Іван"), QString(), QStringLiteral("01012010"),
                 QStringLiteral("31122019")});
        key(Qt::Key_Up);
        QCOMPARE(employees(QStringLiteral("tab_N = 8")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Now_works WHERE tab_N = 8")).toInt(), 0);
        QCOMPARE(messages->count(), 0);
    }

    void changedNumberIsCarriedToTheAbsences()
    {
        type(QStringLiteral("11"));
        key(Qt::Key_Down);
        QCOMPARE(messages->count(), 0);
        QCOMPARE(employees(QStringLiteral("tab_N = 11")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 11")).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")).toInt(), 0);
    }

    void refusalsAreShownAndChangeNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate number") << QStringLiteral("duplicate")
                                          << QStringLiteral("Працівник з таким табельним номером уже є: номер має бути єдиним.");
        QTest::newRow("number changed to a used one") << QStringLiteral("renumber")
                                                      << QStringLiteral("Працівник з таким табельним номером уже є: номер має бути єдиним.");
        QTest::newRow("employee with absences deleted") << QStringLiteral("delete")
                                                        << QStringLiteral("Працівника не можна вилучити: на нього записані невиходи в табелі.");
        QTest::newRow("number that is no number") << QStringLiteral("letters") << QStringLiteral("потрібне ціле число");
        QTest::newRow("impossible date") << QStringLiteral("date") << QStringLiteral("не є правильною датою");
    }
    void refusalsAreShownAndChangeNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        auto snapshot = [this] {
            QStringList list;
            QSqlQuery q = t->db().exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab, data_begin, data_end FROM works ORDER BY tab_N"));
            while (q.next())
                for (int c = 0; c < 6; ++c)
                    list << q.value(c).toString();
            return list;
        };
        const QStringList table = snapshot();
        messages->answer(QMessageBox::Ok);
        bool staysInEdit = true;
        if (action == u"duplicate") {
            newRowAtEnd();
            typeRow({QStringLiteral("1"), QStringLiteral("Двійник")});
            key(Qt::Key_Up);
        } else if (action == u"renumber") {
            key(Qt::Key_Down);
            type(QStringLiteral("1"));
            key(Qt::Key_Up);
        } else if (action == u"delete") {
            key(Qt::Key_Delete, Qt::ControlModifier);
            staysInEdit = false;
        } else if (action == u"letters") {
            type(QStringLiteral("abc1.5"));
            key(Qt::Key_Tab);
        } else {
            key(Qt::Key_End);
            type(QStringLiteral("30022026"));
            key(Qt::Key_Down);
        }
        QCOMPARE(messages->count(), action == u"delete" ? 2 : 1); // deleting asks first
        const QString shown = messages->last().text;
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        if (action != u"letters" && action != u"date") {
            // Our sentence is the box's text; the engine's own words wait behind its details.
            const QString fault = zevra::test::engineRefusalFault(messages->last(), message);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(snapshot(), table);
        QCOMPARE(w->tWorks.isEditing(), staysInEdit);
        QVERIFY(w->isVisible());
    }

    void employeeWithoutANumber()
    {
        newRowAtEnd();
        typeRow({QString(), QStringLiteral("Безномерний")});
        key(Qt::Key_Up);
        if (t->isPostgres()) {
            // The server requires the number.
            QCOMPARE(messages->count(), 1);
            QVERIFY2(messages->last().text.startsWith(QStringLiteral("Не вказано табельний номер працівника.")), qPrintable(messages->last().text));
            QCOMPARE(employees(), 2);
            QVERIFY(w->tWorks.isEditing());
        } else {
            // The embedded database numbers the employee itself, and the grid shows the number.
            QCOMPARE(messages->count(), 0);
            const int number = scalar(QStringLiteral("SELECT tab_N FROM works WHERE f_rab = 'Безномерний'")).toInt();
            QVERIFY(number > 2);
            QCOMPARE(cell(2, 0), QString::number(number));
        }
    }

    void textIsCutAtTheColumnSize()
    {
        key(Qt::Key_Right);
        type(QStringLiteral("Тимошенко-Запорожець"));
        key(Qt::Key_Down);
        QCOMPARE(scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Тимошенко-Запор"));
        QCOMPARE(messages->count(), 0);
    }

    void closingWithAnUnpostedRowAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("written");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("no") << int(QMessageBox::No) << true << 0;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << 0;
    }
    void closingWithAnUnpostedRowAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, written);
        messages->answer(QMessageBox::StandardButton(answer));
        newRowAtEnd();
        typeRow({QStringLiteral("9"), QStringLiteral("Новенький")});
        QTest::mouseClick(closeButton(), Qt::LeftButton);
        QCOMPARE(messages->texts().value(0), QStringLiteral("Зберегти зміни?"));
        QCOMPARE(messages->first().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(employees(QStringLiteral("tab_N = 9")), written);
        // The close box asks the same.
        if (!closes) {
            messages->clear();
            messages->answer(QMessageBox::No);
            w->close();
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("Зберегти зміни?")});
            QVERIFY(!w->isVisible());
            QCOMPARE(employees(QStringLiteral("tab_N = 9")), 0);
        }
    }

    void closingARefusedRowKeepsTheWindow()
    {
        messages->answer(QMessageBox::Yes);
        newRowAtEnd();
        typeRow({QStringLiteral("2"), QStringLiteral("Двійник")});
        QTest::mouseClick(closeButton(), Qt::LeftButton);
        QCOMPARE(messages->count(), 2);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("Працівник з таким табельним номером уже є")));
        QVERIFY(w->isVisible());
        QCOMPARE(w->tWorks.state(), data::Dataset::State::Insert);
    }
};

QTEST_MAIN(TestWorks)
#include "tst_works.moc"
