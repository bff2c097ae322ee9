#include "model/asset_pack_import.h"

#include "model/model_log.h"
#include "platform/file_limits.h"
#include "platform/real_path.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

constexpr double BYTES_PER_MB = 1'048'576.0;

bool is_folder_entry(const std::string& name) { return !name.empty() && name.back() == '/'; }

// True when `path` is `root` or lies below it; both are real paths.
bool lies_within(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Reads every file entry once so that a damaged pack is refused before anything is written. The
// name of the first damaged entry; none when all read back intact up to the cap (what lies past
// the cap is never written, so it needs no check).
std::optional<std::string> first_damaged_entry(ZipReader& reader, qint64 cap)
{
    qint64 total = 0;
    for (const ZipEntryInfo& entry : reader.entries()) {
        if (is_folder_entry(entry.name))
            continue;
        try {
            total += reader.read(entry.name, cap - total, QString::fromStdString(entry.name))->size();
        } catch (const TooLargeError&) {
            return std::nullopt;
        } catch (const ZipError&) {
            return entry.name;
        }
    }
    return std::nullopt;
}

}  // namespace

const QStringList& asset_pack_folders()
{
    static const QStringList folders = {QStringLiteral("styles"), QStringLiteral("fonts"), QStringLiteral("templates"),
                                        QStringLiteral("inserts"), QStringLiteral("presets")};
    return folders;
}

AssetPackImporter::AssetPackImporter(QString data_dir, qint64 cap) : data_dir_(std::move(data_dir)), cap_(cap) {}

QString AssetPackImporter::destination_of(const QString& name) const
{
    const QString folder = name.section(QLatin1Char('/'), 0, 0);
    if (!asset_pack_folders().contains(folder))
        return {};
    // Symbolic links already in the data folder must not lead an entry anywhere else.
    const QString root = real_path(QDir(data_dir_).filePath(folder));
    const QString destination = real_path(QDir(data_dir_).filePath(name));
    return lies_within(destination, root) ? destination : QString();
}

AssetPackResult AssetPackImporter::import_pack(const QString& path) const
{
    AssetPackResult result;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        result.failure = QStringLiteral("could not open (%1)").arg(probe.errorString());
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, result.failure);
        return result;
    }
    probe.close();
    std::optional<ZipReader> reader;
    try {
        reader.emplace(path);
    } catch (const ZipError& e) {
        qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, QString::fromUtf8(e.what()));
        result.failure = QStringLiteral("not a valid Torvel asset (.tvla) file");
        return result;
    }

    // The declared sizes first: a pack that owns up to being too large is refused unread.
    qint64 declared = 0;
    for (const ZipEntryInfo& entry : reader->entries())
        if (!is_folder_entry(entry.name))
            declared += entry.size;
    if (declared > cap_) {
        result.failure = QStringLiteral("too large (%1 MB, cap is %2 MB)")
                             .arg(declared / BYTES_PER_MB, 0, 'f', 1)
                             .arg(qRound64(cap_ / BYTES_PER_MB));
        return result;
    }
    if (const auto damaged = first_damaged_entry(*reader, cap_)) {
        result.failure = QStringLiteral("corrupt (bad CRC on '%1')").arg(QString::fromStdString(*damaged));
        return result;
    }

    for (const std::string& name : reader->unsafe_names())
        if (!name.empty())
            result.skipped_unsafe.append(QString::fromStdString(name));

    qint64 total = 0;
    for (const ZipEntryInfo& entry : reader->entries()) {
        const QString name = QString::fromStdString(entry.name);
        const QString destination = destination_of(name);
        if (destination.isEmpty()) {
            result.skipped_unsafe.append(name);
            continue;
        }
        if (is_folder_entry(entry.name)) {
            if (QFileInfo(destination).isDir())
                continue;
            if (QDir().mkpath(destination))
                ++result.dirs_created;
            else
                qCWarning(lcModel).noquote()
                    << QStringLiteral("Asset pack %1: cannot create %2").arg(path, destination);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
            qCWarning(lcModel).noquote()
                << QStringLiteral("Asset pack %1: cannot create the folder of %2").arg(path, name);
            continue;
        }
        QByteArray bytes;
        try {
            bytes = *reader->read(entry.name, cap_ - total, name);
        } catch (const TooLargeError&) {
            result.skipped_oversize = true;
            break;
        } catch (const ZipError& e) {
            qCWarning(lcModel).noquote() << QStringLiteral("Asset pack %1: %2").arg(path, QString::fromUtf8(e.what()));
            continue;
        }
        total += bytes.size();
        const bool existed = QFileInfo::exists(destination);
        QSaveFile out(destination);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            qCWarning(lcModel).noquote()
                << QStringLiteral("Asset pack %1: cannot write %2: %3").arg(path, destination, out.errorString());
            continue;
        }
        ++(existed ? result.files_overwritten : result.files_added);
    }
    return result;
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
    const bool problems = !totals.failed.isEmpty() || !totals.stopped_by_cap.isEmpty() || totals.skipped_unsafe > 0;
    const bool changed = totals.files_added + totals.files_overwritten + totals.dirs_created > 0;
    const bool warning = problems && !changed;
    return {warning ? QStringLiteral("Import had problems") : QStringLiteral("Asset pack imported"),
            lines.join(QLatin1Char('\n')), warning};
}
