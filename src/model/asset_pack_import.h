// Asset packs (".tvla"): ZIP archives of styles, fonts, templates and other data files that the
// user unpacks into the data folder. On Windows and Linux the data folder is the program folder,
// so a pack may only write into the asset sub-folders there, never beside the program or into
// its settings; every entry's path, checksum and real size are checked, and nothing of a pack
// is ever run or decoded: its files are copied as they are.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class AssetPackStaging;
class ZipReader;

// The cap on one pack's uncompressed content.
inline constexpr qint64 _TVLA_MAX_TOTAL_UNCOMPRESSED_BYTES = 524'288'000;

// The sub-folders of the data folder a pack may write into.
const QStringList& asset_pack_folders();

// What importing one pack did, or why it imported nothing (`failure` not empty). Refused entries
// are listed by what was found: each reason has its own line in the summary.
struct AssetPackResult {
    QString failure;
    int files_added = 0;
    int files_overwritten = 0;
    int dirs_created = 0;
    QStringList skipped_unsafe;        // paths that lead out of their folder (.., absolute, a link out)
    QStringList skipped_outside;       // paths that stay put, but outside the asset folders
    QStringList skipped_folder_names;  // files (or folders in another case) named like an asset folder
    bool skipped_oversize = false;     // stopped at the entry whose real content crossed the cap
};

// Follows an import from the thread it runs on.
struct AssetPackProgress {
    // After each entry: how many of the pack's entries are done, of how many.
    std::function<void(qsizetype done, qsizetype entries)> entry_done;
    // Asked before each entry; true ends the import with nothing written.
    std::function<bool()> stop_requested;
};

class AssetPackImporter {
public:
    explicit AssetPackImporter(QString data_dir, qint64 cap = _TVLA_MAX_TOTAL_UNCOMPRESSED_BYTES);

    // Reads the whole pack before anything is written: a damaged entry anywhere, or a pack
    // whose declared sizes add up past the cap, writes nothing. A pack whose real content
    // crosses the cap writes the entries before that point. Needs no GUI and never throws for a
    // bad pack: every problem becomes the failure reason or a refused entry.
    AssetPackResult import_pack(const QString& path, const AssetPackProgress& progress = {}) const;

private:
    // Reads the entries in order into `staging`, up to the cap. False, with the reason in
    // `result`, when the pack must write nothing.
    bool stage_entries(ZipReader& reader, AssetPackStaging& staging, const AssetPackProgress& progress,
                       AssetPackResult& result) const;

    QString data_dir_;
    qint64 cap_;
};

// The sums over all packs chosen at once.
struct AssetPackTotals {
    int files_added = 0;
    int files_overwritten = 0;
    int dirs_created = 0;
    int skipped_unsafe = 0;
    QStringList skipped_outside;       // entry names
    QStringList skipped_folder_names;  // entry names
    QStringList stopped_by_cap;                 // pack file names
    QList<std::pair<QString, QString>> failed;  // pack file name and reason
    QStringList imported;                       // pack file names

    void add(const QString& pack_name, const AssetPackResult& result);
};

// The one box that reports a batch: its title, its lines and whether it is a warning.
struct AssetPackSummary {
    QString title;
    QString text;
    bool warning = false;
};

AssetPackSummary tvla_import_summary(const QStringList& paths, const AssetPackTotals& totals);
