// Times importing asset packs of many empty files (12,500 to 100,000 entries) into a fresh data
// folder, and reading font packs of 10,000 to 40,000 families, and prints the median time of each
// and its cost per entry: a cost per entry that grows with the pack's size is work that is not
// linear in its entries (when each family was looked up in a list, 20,000 took 6.5 s).
#include "generated_project.h"
#include "model/asset_pack_import.h"
#include "model/font_packs.h"
#include "platform/zip_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RUNS = 3;
constexpr int ENTRY_COUNTS[] = {12'500, 25'000, 50'000, 100'000};
constexpr int FONT_FAMILY_COUNTS[] = {10'000, 40'000};

void write_pack(const QString& path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    ZipWriter writer(file);
    for (int i = 0; i < entries; ++i)
        writer.add(QStringLiteral("styles/s%1.json").arg(i, 6, 10, QLatin1Char('0')).toStdString(), {});
    writer.close();
}

// A font pack of `families` book fonts, each with its scaling, in `program`'s fonts folder.
void write_font_pack(const QString& program, int families)
{
    QByteArray pack = "BOOK_FONTS = {\n";
    QByteArray scaling = "BOOK_FONT_SCALING = {\n";
    for (int i = 0; i < families; ++i) {
        const QByteArray family = "\"Family " + QByteArray::number(i) + "\"";
        pack += "    " + family + ": {\"regular\": \"fonts/f" + QByteArray::number(i) + ".ttf\"},\n";
        scaling += "    " + family + ": 1.0" + QByteArray::number(i % 10) + ",\n";
    }
    QDir(program).mkpath(QStringLiteral("fonts"));
    QFile file(QDir(program).filePath(QStringLiteral("fonts/fonts_large.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pack + "}\n" + scaling + "}\n") < 0)
        qFatal("cannot write the font pack");
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("model.debug=false"));
    QTemporaryDir packs;
    for (const int entries : ENTRY_COUNTS) {
        const QString pack = packs.filePath(QStringLiteral("pack%1.tvla").arg(entries));
        write_pack(pack, entries);
        int added = 0;
        // Each run imports into a fresh folder, removed only after the timing.
        std::vector<std::unique_ptr<QTemporaryDir>> data_folders;
        const double ms = median_ms(RUNS, [&] {
            data_folders.push_back(std::make_unique<QTemporaryDir>());
            added = AssetPackImporter(data_folders.back()->path()).import_pack(pack).files_added;
        });
        std::printf("%7d empty entries: %9.1f ms, %6.1f us per entry, %d files added\n", entries, ms,
                    1000.0 * ms / entries, added);
        if (added != entries)
            return 1;
    }
    for (const int families : FONT_FAMILY_COUNTS) {
        const QTemporaryDir program;
        write_font_pack(program.path(), families);
        qsizetype read = 0;
        const double ms = median_ms(RUNS, [&] { read = discover_font_packs(program.path()).book_fonts.entries().size(); });
        std::printf("%7d font families: %9.1f ms, %6.1f us per family\n", families, ms, 1000.0 * ms / families);
        if (read != families)
            return 1;
    }
    return 0;
}
