// libFuzzer target: the font-pack reader, given any bytes as a pack file. Every pack is read,
// skipped or partly taken; none may crash, hang or take time out of proportion to its size.
#include "fuzz_input.h"
#include "model/font_packs.h"

#include <QDir>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString root = [] {
        const QString folder = QStringLiteral("/tmp/torvel-fuzz-font-pack-%1").arg(getpid());
        QDir().mkpath(folder + QStringLiteral("/fonts"));
        return folder;
    }();
    if (!write_fuzz_input(root + QStringLiteral("/fonts/fonts_fuzz.txt"), data, size))
        return 0;
    (void)discover_font_packs(root);
    return 0;
}

// Font packs log every problem; a fuzzing run would drown in them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    return 0;
}
