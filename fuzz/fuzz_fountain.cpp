// libFuzzer target: the Fountain reader, given any bytes as a screenplay file, and the book an
// import builds from it with the import's own choices (three acts at their suggested pages,
// three scenes a sequence). It must read the file or throw, never crash, hang or take time out
// of proportion to the text's size.
#include "fuzz_gui.h"
#include "fuzz_input.h"
#include "interchange/fountain_file.h"
#include "interchange/spine_book.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-fountain-%1.fountain").arg(getpid());
    if (!write_fuzz_input(path, data, size))
        return 0;
    try {
        const FountainFile file = read_fountain_file(path, [](const QString&) {});
        if (file.script.scenes.isEmpty())
            return 0;  // the import refuses a script without scenes
        const auto acts = fountain_acts(file.script, default_act_start_pages(file.script.pages(), 3));
        (void)spine_book(fountain_spine(file.title_page.title, acts, 3), import_metrics(), true);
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
