#pragma once

#include <QDate>

namespace zevra::calendar {

// Orthodox Easter Sunday of a year, as the Gregorian date: the Julian
// computus gives the date in the Julian calendar, and QDate converts it.
QDate orthodoxEaster(int year);

// Trinity (Трійця) is the seventh Sunday after Easter.
QDate trinity(int year);

} // namespace zevra::calendar
