#pragma once

#include <QString>

namespace zevra::reports {

// Refuses, before anything is written, an output file whose replacing would
// destroy what is no report: `databaseFile` (the open database, however it is
// named: a link, another path), any other SQLite database or journal, a
// folder, a device, a FIFO or a socket. An ordinary file, or none yet, passes.
// Throws zevra::Error with the reason.
void checkOutputFile(const QString &fileName, const QString &databaseFile = {});

} // namespace zevra::reports
