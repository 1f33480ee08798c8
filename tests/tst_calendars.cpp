// The calendars of the two period dialogs look alike: the month and year
// above the days in the same bold face, and today's date marked; a year typed
// in the header, then Enter, stays in the dialog and takes the year; a year
// typed, then one click on a day, chooses that day of that year.
#include "dates/DateFormat.h"
#include "reportwindows/Period.h"
#include "shell/data.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QtTest>

using namespace zevra;

namespace {

QFont headingFont(QCalendarWidget *calendar)
{
    calendar->window()->ensurePolished();
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    month->ensurePolished();
    return month->font();
}

// Opens the header's year editor and types the year into it.
QSpinBox *typeYear(QCalendarWidget *calendar, const QString &year)
{
    QTest::mouseClick(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton")), Qt::LeftButton);
    auto *edit = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    if (!edit || !edit->hasFocus())
        return nullptr;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, year);
    return edit;
}

// Where the day of the month shown is drawn on the calendar's days.
QPoint dayCell(QCalendarWidget *calendar, int day)
{
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    const QAbstractItemModel *model = days->model();
    bool inMonth = false;
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const int shown = model->index(row, column).data().toInt();
            inMonth = inMonth ? shown != 1 || day == 1 : shown == 1;
            if (inMonth && shown == day)
                return days->visualRect(model->index(row, column)).center();
        }
    return {};
}

} // namespace

class TestCalendars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void bothDialogsAlike()
    {
        TfData working;
        TfPeriod report;
        working.show();
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&working) && QTest::qWaitForWindowExposed(&report));
        const QList<QCalendarWidget *> calendars{working.MonthCalendar1(), report.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1")),
                                                 report.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar2"))};
        const QFont first = headingFont(calendars.front());
        QVERIFY(first.bold());
        for (QCalendarWidget *calendar : calendars) {
            const QFont heading = headingFont(calendar);
            QCOMPARE(heading.bold(), first.bold());
            QCOMPARE(heading.family(), first.family());
            QCOMPARE(heading.pixelSize(), first.pixelSize());
            // Today stands out, and keeps a weekend's colour.
            const QTextCharFormat today = calendar->dateTextFormat(QDate::currentDate());
            QCOMPARE(today.fontWeight(), int(QFont::Bold));
            QVERIFY(today.fontUnderline());
            QVERIFY(!today.hasProperty(QTextFormat::ForegroundBrush));
            QVERIFY(!calendar->dateTextFormat(QDate::currentDate().addDays(1)).fontUnderline());
        }
    }

    void aYearTypedInTheHeader_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("working period") << "working";
        QTest::newRow("report period") << "report";
    }
    void aYearTypedInTheHeader()
    {
        QFETCH(QString, dialog);
        TfData working;
        TfPeriod report;
        QDialog *window = dialog == u"working" ? static_cast<QDialog *>(&working) : &report;
        QCalendarWidget *calendar = dialog == u"working" ? working.MonthCalendar1()
                                                         : report.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1"));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        calendar->setSelectedDate(QDate(2026, 6, 15));
        calendar->setCurrentPage(2026, 6);

        // Enter: the dialog stays, the chosen day moves into the year typed.
        QSpinBox *edit = typeYear(calendar, QStringLiteral("2030"));
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(window->isVisible());
        QCOMPARE(window->result(), 0);
        QVERIFY(!edit->isVisible());
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(calendar->selectedDate(), QDate(2030, 6, 15));
        // Enter again, now on the days, closes nothing either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(window->isVisible());

        // A year typed, then one click on a day: that day of that year.
        edit = typeYear(calendar, QStringLiteral("2031"));
        QVERIFY(edit);
        QCOMPARE(calendar->yearShown(), 2031); // the days of the year typed, before the click
        auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, dayCell(calendar, 20));
        QCOMPARE(calendar->selectedDate(), QDate(2031, 6, 20));
        QVERIFY(!edit->isVisible());
        QVERIFY(window->isVisible());
        if (dialog == u"working")
            QCOMPARE(working.date(), QDate(2031, 6, 20));
        else
            QCOMPARE(report.beginDate(), QDate(2031, 6, 20));
    }
};

QTEST_MAIN(TestCalendars)
#include "tst_calendars.moc"
