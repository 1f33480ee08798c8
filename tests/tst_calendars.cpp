// The calendars of the two period dialogs look alike: the month and year
// above the days in the same bold face, and today's date marked.
#include "dates/DateFormat.h"
#include "reportwindows/Period.h"
#include "shell/data.h"

#include <QCalendarWidget>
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
};

QTEST_MAIN(TestCalendars)
#include "tst_calendars.moc"
