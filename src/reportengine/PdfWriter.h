#pragma once

#include "reportengine/PrintableReport.h"

#include <QString>

namespace zevra::reports {

// Writes a report to a PDF file, A4, one PDF page per report page, and
// returns the number of pages. The file appears whole or not at all.
// Throws zevra::Error when it cannot be written, zevra::Abort when the
// progress says stop; either way no file of that name is left.
int writePdf(PrintableReport &report, const QString &fileName, const PrintProgress &progress = {});

} // namespace zevra::reports
