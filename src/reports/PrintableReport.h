#pragma once

#include "reports/ReportLayout.h"

#include <QString>

class QPagedPaintDevice;

namespace zevra::reports {

// A report the preview can show, print and save: it lays itself out from its
// data, reading the data again each time after the first.
class PrintableReport
{
public:
    virtual ~PrintableReport() = default;

    // The preview's caption and the print job's name; empty: none of its own.
    virtual QString reportTitle() const = 0;
    virtual ReportLayout layout() = 0;

    // Lays the report out and draws it, one page of the device per page;
    // returns the number of pages.
    int print(QPagedPaintDevice &device);
};

} // namespace zevra::reports
