#pragma once

#include <QtGlobal>

namespace zevra::bench {

// The most resident memory this process has held, in bytes; -1 where the
// system does not tell.
qint64 peakMemory();

// Starts the high-water mark again from what is resident now, so that an
// operation's peak is its own and not that of one measured before it in the
// same process. Linux only; elsewhere the mark covers the whole process.
void resetPeakMemory();

} // namespace zevra::bench
