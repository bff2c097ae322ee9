/*
 * Turns a project into a package folder and, on request, a ZIP of it. export_package drives the
 * rest: the binder is built in memory, _write_package and _write_item_files lay it out in a
 * temporary folder, and the finished folder is moved to its destination before write_package_zip
 * reads it there. One moment, now_, stamps the index and the snapshot names. Failures in the core
 * files throw, while the skeleton and the interface state are extras whose failures become
 * warnings.
 */
#include "interchange/scriv_package_writer.h"

#include "interchange/scriv_files.h"
#include "interchange/scriv_format.h"
#include "interchange/scriv_index.h"
#include "model/project.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcScrivPackage, "interchange.scriv_export.package")

namespace scriv {
namespace {

const QByteArray VERSION_TEXT = QByteArrayLiteral("23\n");
const QByteArray EMPTY_UI_COMMON =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings Version=\"2.0\"/>\n");
const QByteArray EMPTY_STYLES =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Styles Version=\"2.0\"/>\n");

// Runs an optional step and turns its std::exception into a warning, so that the package is still
// finished without it. A step the package cannot do without must be called directly.
template <typename Step>
void logged(const char* what, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(lcScrivPackage).noquote() << what << e.what();
    }
}

void make_folder(const QDir& in, const QString& path)
{
    // mkpath also creates missing parents, so the first call from _write_package brings the
    // package folder itself into being.
    if (!in.mkpath(path))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(in.filePath(path)).toStdString());
}

}  // namespace

QString with_scriv_suffix(const QString& path)
{
    // The suffix is added, not swapped for another: "Book.v2" becomes "Book.v2.scriv", and
    // "Book.SCRIV" stays as it is.
    return path.endsWith(PROJECT_SUFFIX, Qt::CaseInsensitive) ? path : path + PROJECT_SUFFIX;
}

QString snapshot_file_name(const QDateTime& utc, int number, const QString& title)
{
    static const QRegularExpression REFUSED(QStringLiteral(R"([\\/:*?"<>|])"));
    const QString stamp = utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // Number 2 and the title "Act: one" give the stamp followed by "-2 Act_ one.rtf". The title is
    // filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1-%2 %3.rtf")
        .arg(stamp)
        .arg(number)
        .arg(QString(title).replace(REFUSED, QStringLiteral("_")));
}

void write_package_zip(const QString& package_dir, const QString& zip_path)
{
    const QDir parent = QFileInfo(package_dir).absoluteDir();
    // The bytes go to a temporary file that replaces zip_path only on commit, so an exception on
    // the way leaves an earlier archive as it was.
    QSaveFile file(zip_path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(zip_path, file.errorString()).toStdString());
    {
        ZipWriter zip(file);
        QList<QByteArray> kept;  // the writer reads the bytes only when it closes
        zip.add(parent.relativeFilePath(package_dir).toStdString() + '/', {});
        QDirIterator it(package_dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths.append(it.next());
        // A folder's path is a prefix of the paths inside it, so sorting puts its entry ahead of
        // its contents, whatever order the directory was listed in.
        paths.sort();
        for (const QString& path : paths) {
            const std::string name = parent.relativeFilePath(path).toStdString();
            if (QFileInfo(path).isDir()) {
                zip.add(name + '/', {});
                continue;
            }
            QFile entry(path);
            if (!entry.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
            kept.append(entry.readAll());
            zip.add(name, kept.last(), ZipCompression::Deflated);
        }
        zip.close();
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(zip_path, file.errorString()).toStdString());
}

// The project is held by reference and must outlive the exporter, while its id map is read once,
// here.
ScrivenerExporter::ScrivenerExporter(const Project& project, ExportOptions options, std::optional<Skeleton> skeleton)
    : project_(project), options_(std::move(options)), skeleton_(std::move(skeleton)),
      loaded_(IdMap::from_publisher_settings(project.publisher_settings)), now_(QDateTime::currentDateTimeUtc())
{
}

QString ScrivenerExporter::export_package(const QString& dest_path, const ExportProgress& progress)
{
    const QString dest = QFileInfo(with_scriv_suffix(dest_path)).absoluteFilePath();
    const QString title = QFileInfo(dest).completeBaseName();
    // Each export starts from the map as loaded, not from what an earlier export gave out.
    IdMap ids = loaded_;
    BinderBuilder builder(project_, options_, ids);
    // Comes before any folder is created, so an exception from the builder leaves nothing to tidy
    // up.
    const QList<BinderItem> top = builder.build(progress);

    // Built beside the destination, so that the finished package moves in by a rename.
    const QString parent = QFileInfo(dest).absolutePath();
    if (!QDir().mkpath(parent))
        throw std::runtime_error(QStringLiteral("cannot create %1").arg(parent).toStdString());
    QTemporaryDir temporary(QDir(parent).filePath(QStringLiteral("torvel_scriv_XXXXXX")));
    if (!temporary.isValid())
        throw std::runtime_error(QStringLiteral("cannot create a temporary folder in %1: %2")
                                     .arg(parent, temporary.errorString())
                                     .toStdString());
    const QString package = QDir(temporary.path()).filePath(QFileInfo(dest).fileName());
    _write_package(package, title, top, builder.keywords());
    move_into_place(package, dest);
    if (options_.zip_package)
        write_package_zip(dest, dest + QStringLiteral(".zip"));
    // Set after the steps that can throw while writing, so stats() and id_map() keep the previous
    // results when an export fails.
    stats_ = builder.stats();
    given_ = std::move(ids);
    return dest;
}

void ScrivenerExporter::_write_package(const QString& package_dir, const QString& title, const QList<BinderItem>& top,
                                       const QList<Keyword>& keywords)
{
    const QDir package(package_dir);
    for (const QString& folder : {DATA_FOLDER, SNAPSHOTS_FOLDER, SETTINGS_FOLDER})
        make_folder(package, folder);
    IndexInput index{top, keywords, skeleton_ ? skeleton_->attributes : IndexAttributes{}, now_};
    write_file(package.filePath(title + INDEX_SUFFIX), render_scrivx(index).toUtf8());
    write_file(package.filePath(VERSION_FILE), VERSION_TEXT);
    write_file(package.filePath(QStringLiteral("Settings/recents.txt")), {});
    write_file(package.filePath(UI_INI_FILE), {});
    write_file(package.filePath(UI_COMMON_FILE), EMPTY_UI_COMMON);
    write_file(package.filePath(STYLES_FILE), EMPTY_STYLES);
    for (const BinderItem& item : top)
        _write_item_files(package_dir, item);
    if (skeleton_)
        logged("The skeleton package could not be laid over the export:",
               [&] { overlay_skeleton(package_dir, *skeleton_); });
    // Runs after the skeleton, so that this state is not overlaid by the skeleton's files.
    logged("The binder's interface state could not be written:",
           [&] { write_interface_state(package_dir, interface_targets(top)); });
}

void ScrivenerExporter::_write_item_files(const QString& package_dir, const BinderItem& item)
{
    const QDir package(package_dir);
    if (!item.files.empty()) {
        const QDir data(package.filePath(DATA_FOLDER + u'/' + item.uuid));
        for (const auto& [name, bytes] : item.files)
            write_file(data.filePath(name), bytes);
    }
    if (!item.snapshots.isEmpty()) {
        const QDir snapshots(package.filePath(SNAPSHOTS_FOLDER + u'/' + item.uuid));
        // The snapshots of one export share now_, so this count, which restarts for each item, is
        // what keeps equal titles from sharing a file name.
        int number = 0;
        for (const Snapshot& snapshot : item.snapshots)
            write_file(snapshots.filePath(snapshot_file_name(now_, ++number, snapshot.title)), snapshot.rtf.toUtf8());
    }
    // Children get folders of their own beside their parent's, named by UUID, however deep they
    // sit in the binder.
    for (const BinderItem& child : item.children)
        _write_item_files(package_dir, child);
}

}  // namespace scriv
