#pragma once

#include "reportengine/LayoutRun.h"
#include "reportengine/ReportLayout.h"

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace zevra::reports {

// Told of each page laid out (total 0: the count is not known yet) and then of
// each page drawn (of total); returning false stops the work, which then
// throws zevra::Abort.
using PrintProgress = std::function<bool(int done, int total)>;
// Tells a progress of a step; throws zevra::Abort when it says stop.
void tellProgress(const PrintProgress &progress, int done, int total);

// A report the preview can show, print and save: it lays itself out from its
// data, reading the data again each time after the first.
class PrintableReport
{
public:
    virtual ~PrintableReport() = default;

    // The preview's caption and the print job's name; empty: none of its own.
    virtual QString reportTitle() const = 0;
    // The whole layout at once, each page finished.
    virtual ReportLayout layout() = 0;
    // The same pages one by one; a report that cannot lay out a page at a
    // time hands out its whole layout's pages.
    virtual std::unique_ptr<LayoutRun> startLayout();

    // Lays the report out and draws it, one page of the device per page, with
    // only a few pages held in memory at a time; returns the number of pages.
    int print(QPagedPaintDevice &device, const PrintProgress &progress = {});
};

} // namespace zevra::reports
