// zevra-test: both-engines
// The "Журнал змін" window driven by keys and clicks: the log newest first,
// narrowed by period, login, table and personnel number, the values before and
// after side by side, bad filters refused; and the whole program, from the
// login to a posted absence that the log shows under that login.
#include "MessageLog.h"
#include "ModelContract.h"
#include "Modal.h"
#include "SignedIn.h"
#include "TestDatabase.h"
#include "TimesheetTyping.h"
#include "Typing.h"

#include "data/ChangeLog.h"
#include "dates/DateFormat.h"
#include "gui/Fonts.h"
#include "recording/journal.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace zevra;
using zevra::test::key;
using zevra::test::TestDatabase;
using zevra::test::typeText;
using zevra::widgets::DataGrid;

class TestJournal : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfJournal> w;
    std::unique_ptr<zevra::test::MessageLog> messages;

    DataGrid *grid() const { return w->findChild<DataGrid *>(QStringLiteral("DBGrid1")); }
    template<typename Widget>
    Widget *child(const char *name) const { return w->findChild<Widget *>(QLatin1String(name)); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    int rows() const { return grid()->model()->rowCount(); }
    int logRows() { return t->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toInt(); }
    void openWindow()
    {
        w = std::make_unique<TfJournal>(t->db());
        zevra::test::checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Types into a filter field as the clerk does, then presses "Показати".
    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        key(Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
        key(Qt::Key_Delete);
        if (!text.isEmpty())
            typeText(text);
    }
    void show() { QTest::mouseClick(child<QPushButton>("bShow"), Qt::LeftButton); }
    static QString digits(const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); }

private Q_SLOTS:
    void initTestCase() { gui::installFontSubstitutions(); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<zevra::test::MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(7, QStringLiteral("Шевченко"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addAbsence(7, QDate(2026, 11, 3), 2, 8);
        t->setPeriod(QDate(2026, 11, 1));
        // Then two clerks: anna changes the absence, bob adds an employee.
        const auto anna = t->openAsClerk(QStringLiteral("anna"));
        const auto bob = t->openAsClerk(QStringLiteral("bob"));
        anna->exec(QStringLiteral("UPDATE tabel SET tabel_hour = 6"));
        bob->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (8, 'Бойко')"));
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    // Every row, newest first; the current row's values before and after beside each other.
    void newestFirstWithValuesSideBySide()
    {
        openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Журнал змін"));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("Журнал змін"));
        QCOMPARE(rows(), logRows());
        QCOMPARE(cell(0, 1), QStringLiteral("bob"));
        QCOMPARE(cell(0, 2), QStringLiteral("Працівники"));
        QCOMPARE(cell(0, 3), QStringLiteral("додано"));
        QCOMPARE(cell(0, 4), QStringLiteral("8"));
        // Enter in a filter shows the log as "Показати" does.
        typeInto(child<QLineEdit>("eLogin"), QStringLiteral("anna"));
        key(Qt::Key_Return);
        QCOMPARE(rows(), 1);
        typeInto(child<QLineEdit>("eLogin"), QString());
        show();
        QCOMPARE(child<QPlainTextEdit>("mBefore")->toPlainText(), QString());
        QVERIFY(child<QPlainTextEdit>("mAfter")->toPlainText().contains(QStringLiteral("Прізвище: Бойко")));
        // The moment is shown in local time, to the second.
        QVERIFY2(QDateTime::fromString(cell(0, 0), QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid(), qPrintable(cell(0, 0)));
        QVERIFY(qAbs(QDateTime::fromString(cell(0, 0), QStringLiteral("dd.MM.yyyy HH:mm:ss")).secsTo(QDateTime::currentDateTime())) < 24 * 3600);

        grid()->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(cell(1, 1), QStringLiteral("anna"));
        QCOMPARE(cell(1, 3), QStringLiteral("змінено"));
        QCOMPARE(cell(1, 4), QStringLiteral("7, 03.11.2026, 2"));
        QCOMPARE(cell(1, 5), QStringLiteral("7"));
        QVERIFY2(child<QPlainTextEdit>("mBefore")->toPlainText().contains(QStringLiteral("Години: 8")),
                 qPrintable(child<QPlainTextEdit>("mBefore")->toPlainText()));
        // Dates as every window shows them, numbers that name a row with its name.
        const QString before = child<QPlainTextEdit>("mBefore")->toPlainText();
        for (const QString &line : {QStringLiteral("Таб №: 7 (Шевченко Іван)"), QStringLiteral("Дата невиходу: 03.11.2026"),
                                    QStringLiteral("Назва невиходу: 2 (Лікарняний)")})
            QVERIFY2(before.contains(line), qPrintable(before));
        QVERIFY(child<QPlainTextEdit>("mAfter")->toPlainText().contains(QStringLiteral("Години: 6")));
        QVERIFY(child<QPlainTextEdit>("mBefore")->isReadOnly());
        QVERIFY(child<QPlainTextEdit>("mAfter")->isReadOnly());
    }

    // The filters as the clerk types them.
    void filtersNarrowTheLog_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("table"); // the drop-down's text
        QTest::addColumn<QString>("employee");
        QTest::addColumn<int>("fromDays"); // from today, or none with 99
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("bob") << "bob" << "усі" << "" << 99 << 99 << QStringList{"8"};
        QTest::newRow("anna's absences") << "anna" << "Табель невиходів" << "" << 99 << 99 << QStringList{"7, 03.11.2026, 2"};
        QTest::newRow("bob's absences") << "bob" << "Табель невиходів" << "" << 99 << 99 << QStringList{};
        QTest::newRow("employee 8") << "" << "усі" << "8" << 99 << 99 << QStringList{"8"};
        QTest::newRow("anna, today") << "anna" << "усі" << "" << 0 << 0 << QStringList{"7, 03.11.2026, 2"};
        QTest::newRow("anna, up to yesterday") << "anna" << "усі" << "" << 99 << -1 << QStringList{};
        QTest::newRow("anna, from tomorrow") << "anna" << "усі" << "" << 1 << 99 << QStringList{};
        QTest::newRow("a login with SQL") << "x' OR '1'='1" << "усі" << "" << 99 << 99 << QStringList{};
    }
    void filtersNarrowTheLog()
    {
        QFETCH(QString, login);
        QFETCH(QString, table);
        QFETCH(QString, employee);
        QFETCH(int, fromDays);
        QFETCH(int, toDays);
        QFETCH(QStringList, keys);
        openWindow();
        typeInto(child<QLineEdit>("eLogin"), login);
        child<QComboBox>("cbTable")->setCurrentText(table);
        QCOMPARE(child<QComboBox>("cbTable")->currentText(), table);
        typeInto(child<QLineEdit>("eEmployee"), employee);
        const QDate today = QDate::currentDate();
        typeInto(child<QLineEdit>("eFrom"), fromDays == 99 ? QString() : digits(today.addDays(fromDays)));
        typeInto(child<QLineEdit>("eTo"), toDays == 99 ? QString() : digits(today.addDays(toDays)));
        show();
        QCOMPARE(messages->count(), 0);
        QStringList got;
        for (int r = 0; r < rows(); ++r)
            got << cell(r, 4);
        QCOMPARE(got, keys);
    }

    // A filter that is no filter is refused with a message; the rows shown stay.
    void badFiltersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other"); // the other date field
        QTest::addColumn<QString>("message");
        QTest::newRow("from after to") << "eFrom" << "02012026" << "01012026" << QStringLiteral("Початок періоду пізніший за його кінець.");
        QTest::newRow("no such day") << "eFrom" << "31022026" << "" << QString();
        QTest::newRow("half typed") << "eTo" << "0101" << "" << QString();
    }
    void badFiltersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, message);
        openWindow();
        const int shown = rows();
        typeInto(w->findChild<QLineEdit *>(field), text);
        typeInto(w->findChild<QLineEdit *>(field == u"eFrom" ? QStringLiteral("eTo") : QStringLiteral("eFrom")), other);
        show();
        QCOMPARE(messages->count(), 1);
        if (!message.isEmpty())
            QCOMPARE(messages->last().text, message);
        else
            QVERIFY2(!messages->last().text.isEmpty(), "a refusal without a text");
        QCOMPARE(rows(), shown);
    }

    // The log is read-only in its window: no key adds, changes or deletes a row of it.
    void readOnly()
    {
        openWindow();
        const int logged = logRows();
        QVERIFY(grid()->isReadOnly());
        grid()->setFocus();
        messages->answer(QMessageBox::Ok);
        key(Qt::Key_Insert);
        key(Qt::Key_Delete, Qt::ControlModifier);
        typeText(QStringLiteral("x"));
        key(Qt::Key_Return);
        QCOMPARE(logRows(), logged);
        QCOMPARE(rows(), logged);
    }

    // The whole program: the clerk signs in as "olena", posts an absence in
    // the timesheet, and the log's window shows it first, under that login.
    void postedAbsenceShowsUnderTheLogin()
    {
        t->setPeriod(QDate(2026, 12, 1));
        t->addUser(QStringLiteral("olena"), QStringLiteral("secret"));
        const auto window = zevra::test::signedInMainWindow(t->location(), QStringLiteral("olena"), QStringLiteral("secret"));
        QVERIFY(window);

        bool posted = false;
        // The timesheet, once its absences' grid has the focus as it opens.
        const auto lowerGrid = [] {
            auto *tabel = qobject_cast<TfTabel *>(QApplication::activeModalWidget());
            return tabel ? tabel->findChild<DataGrid *>(QStringLiteral("DBGrid2")) : nullptr;
        };
        const zevra::test::Watch timesheet([&] { return lowerGrid() && QApplication::focusWidget() == lowerGrid(); }, [&] {
            auto *tabel = qobject_cast<TfTabel *>(QApplication::activeModalWidget());
            zevra::test::typeAbsenceRow(lowerGrid(), QStringLiteral("07122026"), 0, QStringLiteral("3"));
            key(Qt::Key_Down); // posts the row
            posted = t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_hour = 3")).toInt() == 1;
            key(Qt::Key_Escape); // the empty row Down began after it
            tabel->close();
        });
        window->findChild<QAction *>(QStringLiteral("N7"))->trigger();
        QVERIFY2(posted, qPrintable(messages->texts().join(u"|")));

        QStringList first;
        QString after;
        const auto journal = zevra::test::onModal<TfJournal>([&](TfJournal *log) {
            auto *logGrid = log->findChild<DataGrid *>(QStringLiteral("DBGrid1"));
            for (int c = 1; c < 6; ++c)
                first << logGrid->model()->index(0, c).data().toString();
            after = log->findChild<QPlainTextEdit *>(QStringLiteral("mAfter"))->toPlainText();
            QTest::mouseClick(log->findChild<QPushButton *>(QStringLiteral("bClose")), Qt::LeftButton);
        });
        window->findChild<QAction *>(QStringLiteral("nJournal"))->trigger();
        QCOMPARE(first, (QStringList{t->loggedAs(QStringLiteral("olena")), QStringLiteral("Табель невиходів"), QStringLiteral("додано"),
                                     QStringLiteral("7, 07.12.2026, 2"), QStringLiteral("7")}));
        QVERIFY2(after.contains(QStringLiteral("Години: 3")), qPrintable(after));
        QCOMPARE(messages->count(), 0);
    }
};

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
