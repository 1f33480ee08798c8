#include "calendar/Easter.h"

#include <QCalendar>

namespace zevra::calendar {

QDate orthodoxEaster(int year)
{
    // Meeus, "Astronomical Algorithms", the Julian Easter: the paschal full
    // moon from the 19-year lunar cycle, then the Sunday after it.
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    return QDate(year, month, day, QCalendar(QCalendar::System::Julian));
}

QDate trinity(int year) { return orthodoxEaster(year).addDays(49); }

} // namespace zevra::calendar
