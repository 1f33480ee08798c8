#include "widgets/CalendarLook.h"

#include "dates/DateFormat.h"
#include "widgets/CalendarYearEntry.h"

#include <QCalendarWidget>
#include <QDate>
#include <QTableView>
#include <QTextCharFormat>

namespace zevra::widgets {

void setUpCalendar(QCalendarWidget *calendar)
{
    calendar->setLocale(dates::appLocale());
    calendar->setFirstDayOfWeek(dates::appLocale().firstDayOfWeek());
    // Merged into the day's own look: a weekend keeps its colour.
    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setFontUnderline(true);
    calendar->setDateTextFormat(QDate::currentDate(), today);
    CalendarYearEntry::attach(calendar);
    // The focus goes to the days: a screen reader names them as the calendar is named.
    if (auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(calendar->accessibleName().isEmpty() ? calendar->window()->windowTitle() : calendar->accessibleName());
}

} // namespace zevra::widgets
