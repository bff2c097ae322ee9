#include "model/asset_pack_import.h"

#include "model/asset_pack_staging.h"
#include "model/model_log.h"
#include "platform/file_limits.h"
#include "platform/real_path.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtNumeric>

#include <limits>
#include <optional>

namespace {

constexpr double BYTES_PER_MB = 1'048'576.0;

bool is_folder_entry(const std::string& name) { return !name.empty() && name.back() == '/'; }

// True when `path` lies below `root`; both are real paths. The root itself is not below it: an
// entry named like an asset folder would otherwise become a file where the folder belongs.
bool lies_below(const QString& path, const QString& root) { return path.startsWith(root + QLatin1Char('/')); }

// What the file entries declare, summed without overflow: zip64 entries may each claim 2^62
// bytes, and a wrapped sum would pass for a small pack.
qint64 declared_total(const std::vector<ZipEntryInfo>& entries)
{
    qint64 total = 0;
    for (const ZipEntryInfo& entry : entries)
        if (!is_folder_entry(entry.name) && qAddOverflow(total, entry.size, &total))
            return std::numeric_limits<qint64>::max();
    return total;
}

// The pack's reader, or none with the reason in `failure`.
std::optional<ZipReader> open_pack(const QString& path, QString& failure)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("could not open (%1)").arg(probe.errorString());
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, failure);
        return std::nullopt;
    }
    probe.close();
    try {
        return ZipReader(path);
    } catch (const ZipError& e) {
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, QString::fromUtf8(e.what()));
        failure = QStringLiteral("not a valid Torvel asset (.tvla) file");
        return std::nullopt;
    }
}

// Why an entry is not unpacked; None for one that is.
enum class Refusal { None, Unsafe, Outside, FolderName };

struct Destination {
    QString path;  // empty when refused
    Refusal refusal = Refusal::None;
};

// Where the entries of a pack go: below an asset folder's real path, so that symbolic links
// already in the data folder cannot lead an entry anywhere else. Each folder's real path is
// looked up once per pack.
class AssetDestinations {
public:
    explicit AssetDestinations(const QString& data_dir) : data_dir_(data_dir)
    {
        for (const QString& folder : asset_pack_folders())
            roots_.insert(folder, real_path(data_dir_.filePath(folder)));
    }

    // The destination of a safe entry name, or why it is refused: outside the asset folders, a
    // link out of one, or a file named like one, which would stand where the folder belongs. A
    // folder entry for an asset folder itself is that folder.
    Destination of(const QString& name, bool is_folder) const
    {
        const QString bare = is_folder ? name.chopped(1) : name;
        for (auto root = roots_.cbegin(); root != roots_.cend(); ++root)
            if (bare.compare(root.key(), Qt::CaseInsensitive) == 0)
                return is_folder && bare == root.key() ? Destination{root.value()} : Destination{{}, Refusal::FolderName};
        const QString root = roots_.value(name.section(QLatin1Char('/'), 0, 0));
        if (root.isEmpty())
            return {{}, Refusal::Outside};
        const QString destination = real_path(data_dir_.filePath(name));
        return lies_below(destination, root) ? Destination{destination} : Destination{{}, Refusal::Unsafe};
    }

private:
    const QDir data_dir_;
    QHash<QString, QString> roots_;  // asset folder name -> its real path
};

// Where a refused entry is listed.
QStringList& refused_list(AssetPackResult& result, Refusal refusal)
{
    switch (refusal) {
    case Refusal::Outside:
        return result.skipped_outside;
    case Refusal::FolderName:
        return result.skipped_folder_names;
    default:
        return result.skipped_unsafe;
    }
}

// "a, b and 3 more": the first few of `names`, for a line that says what was found.
QString some_names(const QStringList& names)
{
    constexpr qsizetype SHOWN = 5;
    const QString shown = names.mid(0, SHOWN).join(QStringLiteral(", "));
    return names.size() > SHOWN ? QStringLiteral("%1 and %2 more").arg(shown).arg(names.size() - SHOWN) : shown;
}

}  // namespace

const QStringList& asset_pack_folders()
{
    static const QStringList folders = {QStringLiteral("styles"), QStringLiteral("fonts"), QStringLiteral("templates"),
                                        QStringLiteral("inserts"), QStringLiteral("presets")};
    return folders;
}

AssetPackImporter::AssetPackImporter(QString data_dir, qint64 cap) : data_dir_(std::move(data_dir)), cap_(cap) {}

AssetPackResult AssetPackImporter::import_pack(const QString& path, const AssetPackProgress& progress) const
{
    AssetPackResult result;
    std::optional<ZipReader> reader = open_pack(path, result.failure);
    if (!reader)
        return result;
    // The declared sizes first: a pack that owns up to being too large is refused unread.
    if (const qint64 declared = declared_total(reader->entries()); declared > cap_) {
        result.failure = QStringLiteral("too large (%1 MB, cap is %2 MB)")
                             .arg(declared / BYTES_PER_MB, 0, 'f', 1)
                             .arg(qRound64(cap_ / BYTES_PER_MB));
        return result;
    }
    for (const std::string& name : reader->unsafe_names())
        if (!name.empty())
            result.skipped_unsafe.append(QString::fromStdString(name));
    try {
        AssetPackStaging staging(data_dir_);
        if (!stage_entries(*reader, staging, progress, result))
            return result;
        const AssetPackWrites writes = staging.commit();
        result.files_added = writes.files_added;
        result.files_overwritten = writes.files_overwritten;
        result.dirs_created = writes.dirs_created;
    } catch (const std::runtime_error& e) {
        result.failure = QStringLiteral("could not be unpacked (%1)").arg(QString::fromUtf8(e.what()));
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, result.failure);
    }
    return result;
}

bool AssetPackImporter::stage_entries(ZipReader& reader, AssetPackStaging& staging, const AssetPackProgress& progress,
                                      AssetPackResult& result) const
{
    const AssetDestinations destinations(data_dir_);
    const std::vector<ZipEntryInfo>& entries = reader.entries();
    qint64 total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (progress.stop_requested && progress.stop_requested()) {
            result.failure = QStringLiteral("stopped before anything was written");
            return false;
        }
        const ZipEntryInfo& entry = entries[i];
        const QString name = QString::fromStdString(entry.name);
        const Destination destination = destinations.of(name, is_folder_entry(entry.name));
        if (destination.refusal != Refusal::None)
            refused_list(result, destination.refusal).append(name);
        if (is_folder_entry(entry.name)) {
            if (!destination.path.isEmpty())
                staging.add_folder(destination.path);
        } else {
            // A refused entry is read too: damage anywhere in a pack refuses all of it.
            std::optional<QByteArray> bytes;
            try {
                bytes = reader.read(entry.name, cap_ - total, name);
            } catch (const TooLargeError&) {
                // What lies past the cap is never written, so it needs no check.
                result.skipped_oversize = true;
                return true;
            } catch (const ZipError& e) {
                qCWarning(lcModel).noquote() << QStringLiteral("Asset pack: %1").arg(QString::fromUtf8(e.what()));
                result.failure = QStringLiteral("corrupt (bad CRC on '%1')").arg(name);
                return false;
            }
            total += bytes->size();
            if (!destination.path.isEmpty())
                staging.add_file(destination.path, *bytes);
        }
        if (progress.entry_done)
            progress.entry_done(qsizetype(i + 1), qsizetype(entries.size()));
    }
    return true;
}

void AssetPackTotals::add(const QString& pack_name, const AssetPackResult& result)
{
    if (!result.failure.isEmpty()) {
        failed.append({pack_name, result.failure});
        return;
    }
    files_added += result.files_added;
    files_overwritten += result.files_overwritten;
    dirs_created += result.dirs_created;
    skipped_unsafe += int(result.skipped_unsafe.size());
    skipped_outside += result.skipped_outside;
    skipped_folder_names += result.skipped_folder_names;
    if (result.skipped_oversize)
        stopped_by_cap.append(pack_name);
    imported.append(pack_name);
}

AssetPackSummary tvla_import_summary(const QStringList& paths, const AssetPackTotals& totals)
{
    QStringList lines;
    if (paths.size() == 1)
        lines << QStringLiteral("Asset pack imported from:") << QFileInfo(paths.first()).fileName();
    else
        lines << QStringLiteral("Imported %1 asset packs.").arg(paths.size());
    lines << QString() << QStringLiteral("• Files added: %1").arg(totals.files_added)
          << QStringLiteral("• Files overwritten: %1").arg(totals.files_overwritten)
          << QStringLiteral("• New folders created: %1").arg(totals.dirs_created);
    if (totals.skipped_unsafe > 0)
        lines << QString()
              << QStringLiteral("⚠ Skipped %1 entries with unsafe paths (path-traversal attempt). They were not "
                                "extracted.")
                     .arg(totals.skipped_unsafe);
    if (!totals.skipped_outside.isEmpty())
        lines << QString()
              << QStringLiteral("⚠ Skipped %1 entries outside the asset folders (%2): %3. They were not extracted.")
                     .arg(totals.skipped_outside.size())
                     .arg(asset_pack_folders().join(QStringLiteral(", ")), some_names(totals.skipped_outside));
    if (!totals.skipped_folder_names.isEmpty())
        lines << QString()
              << QStringLiteral("⚠ Skipped %1 entries named like an asset folder, where that folder belongs: %2. They "
                                "were not extracted.")
                     .arg(totals.skipped_folder_names.size())
                     .arg(some_names(totals.skipped_folder_names));
    if (!totals.stopped_by_cap.isEmpty()) {
        lines << QString()
              << QStringLiteral("⚠ Stopped early on the following pack(s) — actual contents exceeded the size cap:");
        for (const QString& name : totals.stopped_by_cap)
            lines << QStringLiteral("   • %1").arg(name);
    }
    if (!totals.failed.isEmpty()) {
        lines << QString() << QStringLiteral("⚠ The following pack(s) could not be imported:");
        for (const auto& [name, reason] : totals.failed)
            lines << QStringLiteral("   • %1 — %2").arg(name, reason);
    }
    if (!totals.imported.isEmpty())
        lines << QString()
              << QStringLiteral("Tip: restart Torvel so any newly-added fonts, templates, or other startup-time "
                                "assets are picked up.");
    const bool problems = !totals.failed.isEmpty() || !totals.stopped_by_cap.isEmpty() || totals.skipped_unsafe > 0
                          || !totals.skipped_outside.isEmpty() || !totals.skipped_folder_names.isEmpty();
    const bool changed = totals.files_added + totals.files_overwritten + totals.dirs_created > 0;
    const bool warning = problems && !changed;
    return {warning ? QStringLiteral("Import had problems") : QStringLiteral("Asset pack imported"),
            lines.join(QLatin1Char('\n')), warning};
}
