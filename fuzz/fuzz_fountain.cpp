// libFuzzer target: the Fountain reader, given any bytes as the text of a screenplay file, and
// the book an import builds from it with the import's own choices (three acts at their suggested
// pages, three scenes a sequence). It never throws; it must not crash, hang or take time out of
// proportion to the text's size.
#include "fuzz_gui.h"
#include "interchange/fountain_script.h"
#include "interchange/spine_book.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines =
        fountain_text_lines(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const FountainScript script = fountain_script(parse_fountain_lines(lines));
    const FountainTitlePage title_page = read_fountain_title_page(lines);
    if (script.scenes.isEmpty())
        return 0;  // the import refuses a script without scenes
    const auto acts = fountain_acts(script, default_act_start_pages(script.pages(), 3));
    (void)spine_book(fountain_spine(title_page.title, acts, 3), import_metrics(), true);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    start_offscreen_application((*argv)[0]);
    (void)import_metrics();  // before the first input, whose time it would otherwise count in
    return 0;
}
