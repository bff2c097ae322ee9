// libFuzzer target: the Final Draft reader, given any bytes as a ".fdx" file, and the book an
// import builds from what it read. It must return a script or throw, never crash, hang or take
// time out of proportion to its size.
#include "fuzz_gui.h"
#include "fuzz_input.h"
#include "interchange/fdx_spine.h"
#include "interchange/parsed_fdx.h"
#include "interchange/spine_book.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-fdx-%1.fdx").arg(getpid());
    if (!write_fuzz_input(path, data, size))
        return 0;
    try {
        const Spine spine = build_spine(parse_fdx(path), QStringLiteral("Fuzzed"));
        (void)spine_summary(spine);
        (void)spine_book(spine, import_metrics(), true);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    start_offscreen_application((*argv)[0]);
    (void)import_metrics();  // before the first input, whose time it would otherwise count in
    return 0;
}
