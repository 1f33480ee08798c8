#pragma once

class QCalendarWidget;

namespace zevra::widgets {

// How the calendars of the period dialogs look: month names and the first day
// of the week as the user's locale has them, today's date marked, a year typed
// in the header taken as a clerk expects (CalendarYearEntry). (Their
// dialogs give fonts with setFont, not in style sheets, which would make the
// month above the days plain where Qt makes it bold.)
void setUpCalendar(QCalendarWidget *calendar);

} // namespace zevra::widgets
