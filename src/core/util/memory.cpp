#include "util/memory.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bunkhold::util {

void keep_large_blocks() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks up to 32 MB come from the heap, and up to 256 MB of free heap top stays with the process:
        // the rows of a large report or list, freed and made again on the next use, then find their pages
        // still mapped instead of faulting each one in again.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
#endif
}

}  // namespace bunkhold::util
