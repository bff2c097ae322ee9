#include "platform/memory_reuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keep_freed_memory_for_reuse()
{
#if defined(__GLIBC__)
    // Threads allocate little at a time outside saves, and each keeps a cache of small blocks of
    // its own, so one shared area costs them next to nothing.
    mallopt(M_ARENA_MAX, 1);
    // Every block from the one heap, so a freed one is there for the next save.
    mallopt(M_MMAP_MAX, 0);
    constexpr int NEVER_TRIM_BELOW_BYTES = 1024 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, NEVER_TRIM_BELOW_BYTES);
#endif
}
