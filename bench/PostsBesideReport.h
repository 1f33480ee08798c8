#pragma once

#include "Context.h"

#include <QString>

namespace zevra::bench {

// A clerk posting while another program lays out the longest report: `zevra
// report timesheet` of the demo's ten years to a PDF runs as a process of its
// own (`program`), and meanwhile this process posts an absence through the
// data layer, as the timesheet window does, every 20 ms until the report is
// done. Prints how long the report took, how long each post waited (median,
// 99th percentile, longest) and how many failed, and whether the target (none
// failed, none waited longer than `allowedWaitMs`) was met; returns 1 only
// when the report failed or no post was written.
int postsBesideReport(const Context &context, const QString &program, int allowedWaitMs = 100);

} // namespace zevra::bench
