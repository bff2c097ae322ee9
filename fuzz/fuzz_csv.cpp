// libFuzzer target: the CSV reader, given any bytes as a ".csv" file imported into Sources. It
// must make a table or refuse the file with SourceImportError, never crash or hang; every table
// is a rectangle of at least one cell, with a format for each cell.
#include "atlas/source_import.h"
#include "fuzz_input.h"

#include <unistd.h>

namespace {

bool is_rectangle_of_cells(const ordered_json& table)
{
    const ordered_json& rows = table.at("rows");
    const ordered_json& formats = table.at("cell_fmt");
    if (rows.empty() || rows.size() != formats.size() || rows.front().empty())
        return false;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].size() != rows.front().size() || formats[row].size() != rows[row].size())
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-csv-%1.csv").arg(getpid());
    if (!write_fuzz_input(path, data, size))
        return 0;
    try {
        if (!is_rectangle_of_cells(import_source_file(path, SourceImportLimits{})))
            __builtin_trap();
    } catch (const SourceImportError&) {
    }
    return 0;
}
