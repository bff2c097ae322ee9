// How the program's allocator treats freed memory. A save of a long novel builds and drops well over
// a hundred megabytes of records and texts, on a worker thread. Left to its defaults, glibc gives
// large blocks mappings of their own and hands freed memory back to the system at once, and every
// thread allocates from an area of its own: each save then has the system fault the same pages in
// afresh, which costs more than writing the file itself.
#pragma once

#include <cstddef>

// Keeps freed memory in the process for the next allocation, and has every thread allocate from one
// area. Resident memory stays near its peak instead of falling after a save; the peak does not grow
// (it falls: one area instead of one per thread). Call first thing in main(), before any thread
// starts. Does nothing where the C library is not glibc.
void keep_freed_memory_for_reuse();

// Has the system supply `bytes` of memory to the heap now, where it stays for the allocations that
// follow: the first save after an open then finds its memory in place, as later saves do. Takes
// the time of faulting the pages in, so run it off the GUI thread. Does nothing unless
// keep_freed_memory_for_reuse was called.
void reserve_heap_memory(std::size_t bytes);

// Hands the heap's free pages back to the system, once a burst of work that will not come again
// (the start-up's background builds) has left them free; the heap then keeps only what is in use.
// Takes a few milliseconds and holds the allocator meanwhile, so run it off the GUI thread, and
// before reserve_heap_memory, whose block it would give back too. Does nothing where the C
// library is not glibc.
void give_back_free_memory();
