#pragma once

#include <QString>

namespace zevra::reports {

class PrintableReport;

// Writes a report to a PDF file, A4, one PDF page per report page, and
// returns the number of pages. The file appears whole or not at all.
// Throws zevra::Error when it cannot be written.
int writePdf(PrintableReport &report, const QString &fileName);

} // namespace zevra::reports
