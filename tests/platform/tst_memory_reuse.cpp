// Objective: memory reserved for the heap is there for the allocations that follow: once freed
// memory is kept, blocks allocated after a reserve find their pages in place and the system
// faults none of them in, while blocks beyond what was reserved still cost a fault per page; and
// freed memory given back leaves the process, so using it again costs the faults once more.
#include "platform/memory_reuse.h"
#include "support/test_main.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

class tst_MemoryReuse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reserved_memory_serves_later_allocations();
    void given_back_memory_is_faulted_in_again();
};

namespace {

constexpr std::size_t MB = 1024 * 1024;
constexpr std::size_t BLOCK_BYTES = 4000;  // the size of a scene's text, below any mapping threshold

long page_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Allocates `bytes` in blocks and writes to every page of them, as building a record does; the
// blocks stay allocated until `blocks` is emptied. Returns the page faults this took.
long allocate_and_touch(std::size_t bytes, std::vector<char*>& blocks)
{
    const long before = page_faults();
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    for (std::size_t made = 0; made < bytes; made += BLOCK_BYTES) {
        auto* block = static_cast<char*>(std::malloc(BLOCK_BYTES));
        if (!block)
            qFatal("out of memory");
        for (std::size_t offset = 0; offset < BLOCK_BYTES; offset += page)
            block[offset] = 1;
        block[BLOCK_BYTES - 1] = 1;
        blocks.push_back(block);
    }
    return page_faults() - before;
}

void free_all(std::vector<char*>& blocks)
{
    for (char* block : blocks)
        std::free(block);
    blocks.clear();
}

bool heap_may_get_huge_pages()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && setting.readAll().contains("[always]");
}

long pages(std::size_t bytes) { return long(bytes / std::size_t(sysconf(_SC_PAGESIZE))); }

}  // namespace

void tst_MemoryReuse::initTestCase()
{
#if !defined(__GLIBC__)
    QSKIP("only glibc keeps freed memory");
#endif
    keep_freed_memory_for_reuse();
}

void tst_MemoryReuse::reserved_memory_serves_later_allocations()
{
    std::vector<char*> blocks;
    reserve_heap_memory(64 * MB);
    const long within_reserve = allocate_and_touch(48 * MB, blocks);
    // Another 48 MB while the first stay allocated: only 16 MB of it is reserved.
    const long beyond_reserve = allocate_and_touch(48 * MB, blocks);
    free_all(blocks);
    if (beyond_reserve < pages(16 * MB))
        QSKIP("the system supplies this heap in huge pages: page faults tell nothing here");
    QVERIFY2(within_reserve < pages(48 * MB) / 20,
             qPrintable(QStringLiteral("%1 page faults within the reserve").arg(within_reserve)));
    QVERIFY2(beyond_reserve > pages(32 * MB) / 2,
             qPrintable(QStringLiteral("%1 page faults beyond the reserve").arg(beyond_reserve)));
}

void tst_MemoryReuse::given_back_memory_is_faulted_in_again()
{
    if (heap_may_get_huge_pages())
        QSKIP("the system may supply this heap in huge pages: page faults tell nothing here");
    std::vector<char*> blocks;
    allocate_and_touch(48 * MB, blocks);
    free_all(blocks);
    const long kept = allocate_and_touch(48 * MB, blocks);
    free_all(blocks);
    give_back_free_memory();
    const long given_back = allocate_and_touch(48 * MB, blocks);
    free_all(blocks);
    QVERIFY2(kept < pages(48 * MB) / 20, qPrintable(QStringLiteral("%1 page faults on kept memory").arg(kept)));
    QVERIFY2(given_back > pages(48 * MB) / 2,
             qPrintable(QStringLiteral("%1 page faults on memory given back").arg(given_back)));
}

TORVEL_TEST_APPLESS_MAIN(tst_MemoryReuse)
#include "tst_memory_reuse.moc"
