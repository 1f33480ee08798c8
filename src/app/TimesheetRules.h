#pragma once

#include "base/Errors.h"

#include <QDate>

namespace zevra::data { class Database; }

namespace zevra::app {

// The rules an absence of the timesheet is written and removed by, whatever
// front-end types it: the window's grid, the range entry, a later server.

// A date outside the working month: the timesheet says so in its own words
// (an information, not an error: the clerk simply typed another month).
class OutsideWorkingMonth : public ValidationError
{
public:
    OutsideWorkingMonth();
};

// Refuses an absence dated `date` while `workingMonth` (its first day) is the
// working month: OutsideWorkingMonth for another month, then zevra::Error for a
// closed month, read again on every call (another clerk may have closed it).
void checkAbsencePost(data::Database &database, const QDate &workingMonth, const QDate &date);
// Refuses removing an absence of a closed month.
void checkAbsenceDelete(data::Database &database, const QDate &date);

} // namespace zevra::app
