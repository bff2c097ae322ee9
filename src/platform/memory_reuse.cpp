#include "platform/memory_reuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic_bool memory_kept{false};  // by keep_freed_memory_for_reuse

}  // namespace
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
    memory_kept = true;
#endif
}

void reserve_heap_memory(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (!memory_kept || bytes == 0)
        return;
    // The system supplies a page when it is first written; freed, the block stays in the heap.
    // Volatile, so that the writes to a block nobody reads are not optimised away.
    auto* block = static_cast<volatile char*>(std::malloc(bytes));
    if (!block)
        return;
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    for (std::size_t offset = 0; offset < bytes; offset += page)
        block[offset] = 0;
    std::free(const_cast<char*>(block));
#else
    (void)bytes;
#endif
}

void give_back_free_memory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
