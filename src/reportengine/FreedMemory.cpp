#include "reportengine/FreedMemory.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zevra::reports {

void keepFreedMemoryForPages()
{
#if defined(__GLIBC__)
    // glibc trims the heap's top as soon as 128 KiB lie free there.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024) == 1;
    (void)kept;
#endif
}

} // namespace zevra::reports
