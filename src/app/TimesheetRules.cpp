#include "app/TimesheetRules.h"

#include "data/ClosedMonths.h"
#include "dates/DateFormat.h"

namespace zevra::app {

OutsideWorkingMonth::OutsideWorkingMonth() : ValidationError(dates::outsideWorkingMonthMessage()) {}

void checkAbsencePost(data::Database &database, const QDate &workingMonth, const QDate &date)
{
    if (!dates::isInWorkingMonth(date, workingMonth))
        throw OutsideWorkingMonth();
    data::ClosedMonths::refuseChangeIn(database, date);
}

void checkAbsenceDelete(data::Database &database, const QDate &date) { data::ClosedMonths::refuseChangeIn(database, date); }

} // namespace zevra::app
