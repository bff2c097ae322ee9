// Asset packs (".tvla"): ZIP archives of styles, fonts, templates and other data files that the
// user unpacks into the data folder. On Windows and Linux the data folder is the program folder,
// so a pack may only write into the asset sub-folders there, never beside the program or into
// its settings; every entry's path, checksum and real size are checked, and nothing of a pack
// is ever run.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The cap on one pack's uncompressed content.
inline constexpr qint64 _TVLA_MAX_TOTAL_UNCOMPRESSED_BYTES = 524'288'000;

// The sub-folders of the data folder a pack may write into.
const QStringList& asset_pack_folders();

// What importing one pack did, or why it imported nothing (`failure` not empty).
struct AssetPackResult {
    QString failure;
    int files_added = 0;
    int files_overwritten = 0;
    int dirs_created = 0;
    QStringList skipped_unsafe;     // the refused entry names
    bool skipped_oversize = false;  // stopped at the entry whose real content crossed the cap
};

class AssetPackImporter {
public:
    explicit AssetPackImporter(QString data_dir, qint64 cap = _TVLA_MAX_TOTAL_UNCOMPRESSED_BYTES);

    // Never throws for a bad pack: every problem becomes the failure reason or a refused entry,
    // and what was written before a problem stays.
    AssetPackResult import_pack(const QString& path) const;

private:
    // The destination of a safe entry name inside an asset sub-folder, or empty when the entry
    // must be refused.
    QString destination_of(const QString& name) const;

    QString data_dir_;
    qint64 cap_;
};

// The sums over all packs chosen at once.
struct AssetPackTotals {
    int files_added = 0;
    int files_overwritten = 0;
    int dirs_created = 0;
    int skipped_unsafe = 0;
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
