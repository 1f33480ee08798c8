#pragma once

#include <QApplication>

namespace zevra::widgets {

// The wait cursor while reading or writing takes a while, during which the
// window cannot answer; the cursor comes back however the work ends.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace zevra::widgets
