// libFuzzer target: the asset-pack reader, given any bytes as a ".tvla" pack (an archive, a
// cut-off or damaged one, or anything else), unpacking into a data folder emptied before each
// run. Every pack is imported, partly taken or refused; none may crash, hang, write outside the
// asset folders or take time out of proportion to its size.
#include "fuzz_input.h"
#include "model/asset_pack_import.h"

#include <QDir>

#include <unistd.h>

namespace {

QStringList names_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString root = QStringLiteral("/tmp/torvel-fuzz-asset-pack-%1").arg(getpid());
    static const QString data_dir = root + QStringLiteral("/data");
    static const QString pack = root + QStringLiteral("/pack.tvla");
    QDir(data_dir).removeRecursively();
    if (!QDir().mkpath(data_dir) || !write_fuzz_input(pack, data, size))
        return 0;
    (void)AssetPackImporter(data_dir).import_pack(pack);
    if (names_in(root) != QStringList{QStringLiteral("data"), QStringLiteral("pack.tvla")})
        __builtin_trap();  // written outside the data folder
    for (const QString& name : names_in(data_dir))
        if (!asset_pack_folders().contains(name))
            __builtin_trap();  // written beside the asset folders
    return 0;
}

// Damaged packs are logged; a fuzzing run would drown in them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_LOGGING_RULES", "*=false");
    return 0;
}
