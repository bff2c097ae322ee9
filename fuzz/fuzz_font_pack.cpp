// libFuzzer target: the font-pack reader, given any bytes as a pack file. Every pack is read,
// skipped or partly taken; none may crash, hang or take time out of proportion to its size.
#include "model/font_packs.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString root = [] {
        const QString folder = QStringLiteral("/tmp/torvel-fuzz-font-pack-%1").arg(getpid());
        QDir().mkpath(folder + QStringLiteral("/fonts"));
        return folder;
    }();
    QFile file(root + QStringLiteral("/fonts/fonts_fuzz.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    (void)discover_font_packs(root);
    return 0;
}

// Font packs log every problem; a fuzzing run would drown in them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    return 0;
}
