#pragma once

namespace zevra::reports {

// Keeps memory freed at the top of the heap for the next page instead of
// handing it back to the system at once. The PDF writer compresses each page
// in buffers of its own, a few hundred kilobytes made and freed again per
// page; given back each time, they came back as fresh pages of memory to
// fault in and clear, a tenth of what writing a timesheet cost. The program
// keeps at most this much more than it uses; its peak stays the same.
void keepFreedMemoryForPages();

} // namespace zevra::reports
