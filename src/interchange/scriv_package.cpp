/*
 * Reads a Scrivener package for import: the binder index once, then texts, notes, synopses,
 * snapshots and pictures by UUID, with RTF converted to HTML. Names are checked before they become
 * part of a path, and read_inside checks where the file really lies. Results other than picture
 * bytes are cached per UUID under one mutex, so read_texts can fill the caches from several
 * threads for later calls. parse() sets the binder without that mutex, so its first call must not
 * run on several threads at once. A missing index throws, while a document file that cannot be
 * read counts as absent.
 */
#include "interchange/scriv_package.h"

#include "interchange/scriv_format.h"
#include "model/text_statistics.h"
#include "platform/file_limits.h"
#include "platform/real_path.h"
#include "platform/rtf_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>

Q_LOGGING_CATEGORY(lcScrivImport, "interchange.scrivener")

namespace {

// A binder index or one document's text: far beyond any novel's chapter.
constexpr qint64 MAX_TEXT_FILE_BYTES = 64'000'000;
// A picture or PDF kept in the package.
constexpr qint64 MAX_ITEM_FILE_BYTES = 200'000'000;
// How often the reading of every text reports.
constexpr int PROGRESS_INTERVAL_MS = 20;

// Compares the suffix without regard to case, includes hidden files and takes the first by name.
// An empty result makes parse() throw.
QString first_index_file(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files)
        if (file.endsWith(scriv::INDEX_SUFFIX, Qt::CaseInsensitive))
            return file;
    return {};
}

// Types this reader has no use of of their own (web archives, media) are read as documents.
void log_unknown_types(const ScrivBinder& binder)
{
    static const QStringList KNOWN{
        scriv::TYPE_TEXT,         scriv::TYPE_DRAFT_FOLDER, scriv::TYPE_FOLDER, scriv::TYPE_RESEARCH_FOLDER,
        scriv::TYPE_TRASH_FOLDER, scriv::TYPE_IMAGE,        scriv::TYPE_PDF};
    int unknown = 0;
    for_each_scriv_node(binder.roots, [&](const ScrivNode& node) { unknown += KNOWN.contains(node.type) ? 0 : 1; });
    if (unknown > 0)
        qCInfo(lcScrivImport) << "Scrivener import:" << unknown << "binder item(s) of other types read as documents";
}

}  // namespace

// real_root_ is computed from the member because the parameter has already been moved from. This
// relies on path_ being declared before real_root_, as members are initialised in declaration
// order.
ScrivPackage::ScrivPackage(QString path) : path_(std::move(path)), real_root_(real_path(path_)) {}

// The binder is stored only once parsing has succeeded, so after a throw the next call starts
// again. Later calls return the same object, and references into it stay valid.
const ScrivBinder& ScrivPackage::parse()
{
    if (binder_)
        return *binder_;
    const QString index = first_index_file(path_);
    if (index.isEmpty())
        throw std::runtime_error("no .scrivx in package");
    const QByteArray bytes = read_file_capped(QDir(path_).filePath(index), MAX_TEXT_FILE_BYTES, index);
    binder_ = parse_scrivx(QString::fromUtf8(bytes));
    log_unknown_types(*binder_);
    if (binder_->refused_items > 0)
        qCWarning(lcScrivImport) << "Scrivener import:" << binder_->refused_items
                                 << "binder item(s) refused for a UUID or extension that leaves the package";
    return *binder_;
}

// Gives none for a missing file, one outside the package, and one that is too large or fails to
// read; the last two also leave a warning in the log.
std::optional<QByteArray> ScrivPackage::read_inside(const QString& relative_path, qint64 max_bytes) const
{
    const QString file = QDir(path_).filePath(relative_path);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    // The slash matters: without it, a root "/a/book" would also accept "/a/book2/x".
    if (!real_path(file).startsWith(real_root_ + QLatin1Char('/'))) {
        qCWarning(lcScrivImport) << "Scrivener import: refused a file that leads outside the package:" << relative_path;
        return std::nullopt;
    }
    // One bad file must not end the import, so the failure stops here and the callers see an
    // absent file.
    try {
        return read_file_capped(file, max_bytes, relative_path);
    } catch (const std::exception& e) {
        qCWarning(lcScrivImport) << "Scrivener import: skipped" << relative_path << "-" << e.what();
        return std::nullopt;
    }
}

QString ScrivPackage::data_folder(const QString& uuid) const
{
    return QStringLiteral("%1/%2").arg(scriv::DATA_FOLDER, uuid);
}

bool ScrivPackage::has_data_folder(const QString& uuid)
{
    return cached(has_data_, uuid, [&] {
        return is_safe_package_name(uuid) && QFileInfo(QDir(path_).filePath(data_folder(uuid))).isDir();
    });
}

// A refused name, a missing file and an empty file all give an empty string.
QString ScrivPackage::read_text(const QString& uuid, const QString& file_name)
{
    if (!is_safe_package_name(uuid) || !is_safe_package_name(file_name))
        return {};
    const auto bytes = read_inside(data_folder(uuid) + QLatin1Char('/') + file_name, MAX_TEXT_FILE_BYTES);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// Looks the UUID up under the lock but makes the value without it. Conversions can thus run side
// by side, and a maker may itself call a cached method, as text_words does with content_html,
// which would deadlock on a held non-recursive mutex. Two threads may make the same value at once;
// the later insert then replaces an equal one. Values are returned as copies, so no caller holds a
// reference into a hash that another thread may be changing.
template <typename Value, typename Make>
Value ScrivPackage::cached(QHash<QString, Value>& cache, const QString& uuid, Make&& make)
{
    {
        QMutexLocker lock(&mutex_);
        if (const auto found = cache.constFind(uuid); found != cache.constEnd())
            return *found;
    }
    Value value = make();
    QMutexLocker lock(&mutex_);
    cache.insert(uuid, value);
    return value;
}

// With blank_is_empty, a missing or blank file gives an empty string, so callers can test for it.
// Without it, the result is whatever the converter makes of empty text, so content has the same
// form whether or not a file exists.
QString ScrivPackage::rtf_file_html(const QString& uuid, const QString& file_name, bool blank_is_empty)
{
    if (!is_safe_package_name(uuid))
        return blank_is_empty ? QString() : rtf_to_html(QString());
    const auto bytes = read_inside(data_folder(uuid) + QLatin1Char('/') + file_name, MAX_TEXT_FILE_BYTES);
    const QString rtf = bytes ? rtf_text_from_bytes(*bytes) : QString();
    if (blank_is_empty && rtf.trimmed().isEmpty())
        return {};
    return rtf_to_html(rtf);
}

QString ScrivPackage::content_html(const QString& uuid)
{
    return cached(content_, uuid, [&] { return rtf_file_html(uuid, scriv::CONTENT_RTF, false); });
}

QString ScrivPackage::notes_html(const QString& uuid)
{
    return cached(notes_, uuid, [&] { return rtf_file_html(uuid, scriv::NOTES_RTF, true); });
}

QString ScrivPackage::synopsis(const QString& uuid)
{
    return cached(synopses_, uuid, [&] { return read_text(uuid, scriv::SYNOPSIS_TXT).trimmed(); });
}

// Tests the raw RTF, not the converted text, so a file with markup but no words counts as present
// here while text_words gives 0.
bool ScrivPackage::has_content_file_text(const QString& uuid)
{
    return cached(has_content_, uuid, [&] { return !read_text(uuid, scriv::CONTENT_RTF).trimmed().isEmpty(); });
}

// Goes through content_html, so counting the words also leaves the converted text in its cache.
// read_texts relies on this.
int ScrivPackage::text_words(const QString& uuid)
{
    return cached(words_, uuid, [&] { return count_words_in_html(content_html(uuid)); });
}

void ScrivPackage::read_texts(const std::function<void(int done, int total)>& progress)
{
    QStringList texts;
    // parse() runs here on the calling thread, before any worker starts. Pictures and PDFs have no
    // text to convert and are left out of the total.
    for_each_scriv_node(parse().roots, [&](const ScrivNode& node) {
        if (node.type != scriv::TYPE_IMAGE && node.type != scriv::TYPE_PDF)
            texts.append(node.uuid);
    });
    // Texts are read and converted side by side; this thread reports how far they are and stops
    // them when the report says so.
    std::atomic<int> done = 0;
    // The workers use the local `done` by reference, so this function must not be left while they
    // still run.
    QFuture<void> reading = QtConcurrent::map(texts, [&](const QString& uuid) {
        text_words(uuid);
        ++done;
    });
    try {
        while (!reading.isFinished()) {
            if (progress)
                progress(done.load(), int(texts.size()));
            QThread::msleep(PROGRESS_INTERVAL_MS);
        }
    } catch (...) {
        // An exception from `progress` is how the caller stops the reading. Cancelling keeps
        // further texts from starting, and the wait lets those under way finish before the locals
        // go.
        reading.cancel();
        reading.waitForFinished();
        throw;
    }
    // The loop may end before it has reported the last texts, so completion is reported
    // separately, as 0 of 0 for an empty binder.
    if (progress)
        progress(int(texts.size()), int(texts.size()));
}

// Quick after read_texts, since the counts are then cached; otherwise each folder's text is
// converted here, one after the other.
QSet<QString> ScrivPackage::folders_with_text()
{
    QSet<QString> folders;
    for_each_scriv_node(parse().roots, [&](const ScrivNode& node) {
        if (node.is_folder() && text_words(node.uuid) > 0)
            folders.insert(node.uuid);
    });
    return folders;
}

// Our own packages keep a document's versions in "Snapshots/<UUID>"; the writing tool itself in
// "Snapshots/<UUID>.snapshots".
QString ScrivPackage::snapshot_folder(const QString& uuid) const
{
    // The plain name is tried first and wins if both folders exist.
    for (const QString& name : {uuid, uuid + QStringLiteral(".snapshots")}) {
        const QString folder = QStringLiteral("%1/%2").arg(scriv::SNAPSHOTS_FOLDER, name);
        if (QFileInfo(QDir(path_).filePath(folder)).isDir())
            return folder;
    }
    return {};
}

QList<ScrivSnapshot> ScrivPackage::snapshots(const QString& uuid)
{
    // An empty list is cached as well, so a document without snapshots is looked up on disk only
    // once.
    return cached(snapshots_, uuid, [&] {
        QList<ScrivSnapshot> found;
        const QString folder = is_safe_package_name(uuid) ? snapshot_folder(uuid) : QString();
        if (folder.isEmpty())
            return found;
        const QStringList files = QDir(QDir(path_).filePath(folder)).entryList(QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (!file.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
                continue;
            const auto bytes = read_inside(folder + QLatin1Char('/') + file, MAX_TEXT_FILE_BYTES);
            // completeBaseName drops only the last suffix, so "Draft 1.2.rtf" keeps the title
            // "Draft 1.2". A file that cannot be read is left out of the list.
            if (bytes)
                found.append({QFileInfo(file).completeBaseName(), rtf_to_html(rtf_text_from_bytes(*bytes))});
        }
        return found;
    });
}

// Reads from disk on every call, as picture bytes are not cached. The extension becomes part of
// the path, "jpg" giving "content.jpg", so it is checked like the UUID.
std::optional<QByteArray> ScrivPackage::image_bytes(const QString& uuid, const QString& extension)
{
    const QString file_name = QStringLiteral("content.%1").arg(extension);
    if (!is_safe_package_name(uuid) || !is_safe_package_name(extension))
        return std::nullopt;
    return read_inside(data_folder(uuid) + QLatin1Char('/') + file_name, MAX_ITEM_FILE_BYTES);
}
