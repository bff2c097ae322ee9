/*
 * Finds the screenplay font families whose files are in place and registers their faces with Qt's
 * font database. screenplay_font_faces looks in a shared registry first and, for a family not yet
 * tried, finds its files and has the registry register them. register_screenplay_fonts_ahead does
 * the same for the remaining families on a worker thread, with the files found beforehand on the
 * calling thread. Both routes end in the same registry, so they can overlap without registering a
 * family twice.
 */
#include "writer/screenplay_fonts.h"

#include "model/asset_folders.h"
#include "model/font_tables.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFuture>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QtConcurrent>

#include <optional>

Q_LOGGING_CATEGORY(lcScreenplayFonts, "writer.screenplay_fonts")

namespace {

struct RegisteredFace {
    int id = -1;
    QString family;
};

// A family's two files, found in the asset folders (which only the GUI thread reads).
struct FamilyFiles {
    QString family;
    std::optional<QString> regular;
    std::optional<QString> bold;
};

std::optional<QString> font_file(const QString& family, const QString& relative_path)
{
    const QString path = relative_path.isEmpty() ? QString() : resolve_asset(relative_path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: file not found: %2").arg(family, relative_path);
        return std::nullopt;
    }
    return path;
}

// No value means that the family is not offered, and nothing is remembered for it. A file that has
// gone missing since the list was made gives an entry without a path instead, which the registry
// records as unloaded faces. Bold is not looked up without regular.
std::optional<FamilyFiles> files_of(const QString& family)
{
    const FontFaces* files = font_tables().SCREENPLAY_FONTS.faces(family);
    if (!files || !screenplay_font_families().contains(family))
        return std::nullopt;
    // The files themselves: a link may go with the folder it is in while the database holds them.
    const auto real_file = [&family](const QString& relative_path) -> std::optional<QString> {
        const std::optional<QString> path = font_file(family, relative_path);
        return path ? std::optional(QFileInfo(*path).canonicalFilePath()) : std::nullopt;
    };
    FamilyFiles found{family, real_file(files->value("regular")), std::nullopt};
    if (found.regular)
        found.bold = real_file(files->value("bold"));
    return found;
}

std::optional<RegisteredFace> register_face(const QString& family, const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(*path);
    // A negative id means that Qt could not load the file. A file for which the database reports
    // no family is turned down too.
    const QStringList reported = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (reported.isEmpty()) {
        qCWarning(lcScreenplayFonts).noquote()
            << QStringLiteral("Screenplay font %1 skipped: the font database rejected %2").arg(family, *path);
        return std::nullopt;
    }
    return RegisteredFace{id, reported.first()};
}

// The faces registered so far, failures too: each file is tried once, from whichever thread asks
// first. Looking a family up never waits for a registration under way; registering does.
class FaceRegistry {
public:
    static FaceRegistry& instance()
    {
        static FaceRegistry registry;
        return registry;
    }

    std::optional<ScreenplayFontFaces> known(const QString& family)
    {
        const QMutexLocker lock(&faces_mutex_);
        const auto found = faces_.constFind(family);
        return found != faces_.cend() ? std::optional(*found) : std::nullopt;
    }

    ScreenplayFontFaces faces(const FamilyFiles& files)
    {
        const QMutexLocker registering(&registering_mutex_);
        // Asked again under the registering lock, because another thread may have registered the
        // family while this one waited. known() lets go of faces_mutex_ before it returns, so
        // locking it again below cannot deadlock. That mutex is held for the look-up and the
        // insert, not during the slow registration.
        if (const std::optional<ScreenplayFontFaces> done = known(files.family))
            return *done;
        const ScreenplayFontFaces registered = _register(files);
        const QMutexLocker lock(&faces_mutex_);
        faces_.insert(files.family, registered);
        return registered;
    }

private:
    static ScreenplayFontFaces _register(const FamilyFiles& files)
    {
        const std::optional<RegisteredFace> regular = register_face(files.family, files.regular);
        const std::optional<RegisteredFace> bold = regular ? register_face(files.family, files.bold) : std::nullopt;
        // A family counts as a whole: if either face is missing, both ids stay at -1 and loaded()
        // is false.
        if (!regular || !bold)
            return {};
        return {regular->id, bold->id, regular->family, bold->family};
    }

    QMutex registering_mutex_;
    QMutex faces_mutex_;
    QHash<QString, ScreenplayFontFaces> faces_;
};

}  // namespace

QStringList available_screenplay_fonts(const FontTable& table)
{
    QStringList families;
    for (const FontFamilyEntry& entry : table.entries())
        if (font_file(entry.family, entry.faces.value("regular")) && font_file(entry.family, entry.faces.value("bold")))
            families.append(entry.family);
    if (families.isEmpty()) {
        qCCritical(lcScreenplayFonts) << "No screenplay fonts found — falling back to a stub system entry so the "
                                         "script font combo isn't blank";
        families.append(SYSTEM_MONO_FAMILY);
    }
    families.sort();
    return families;
}

const QStringList& screenplay_font_families()
{
    static const QStringList families = available_screenplay_fonts(font_tables().SCREENPLAY_FONTS);
    return families;
}

ScreenplayFontFaces screenplay_font_faces(const QString& family)
{
    // A family already tried is answered here without going near the asset folders.
    if (const std::optional<ScreenplayFontFaces> known = FaceRegistry::instance().known(family))
        return *known;
    const std::optional<FamilyFiles> files = files_of(family);
    return files ? FaceRegistry::instance().faces(*files) : ScreenplayFontFaces{};
}

void register_screenplay_fonts_ahead()
{
    static bool started = false;
    if (std::exchange(started, true))
        return;
    // The files are found before the worker starts, because the asset folders are read on the GUI
    // thread alone. This function therefore has to be called there; the worker gets its own copy
    // of the list.
    QList<FamilyFiles> waiting;
    for (const QString& family : screenplay_font_families())
        if (!FaceRegistry::instance().known(family))
            if (std::optional<FamilyFiles> files = files_of(family))
                waiting.append(*files);
    if (waiting.isEmpty())
        return;
    // Static so that the lambda handed to qAddPostRoutine can reach it: that function takes a
    // plain function pointer, which allows no captures.
    static QFuture<void> registering = QtConcurrent::run([waiting] {
        for (const FamilyFiles& files : waiting)
            FaceRegistry::instance().faces(files);
        // The additions make the database read the system's fonts again: here, not on the GUI
        // thread's next look-up.
        QFontDatabase::families();
    });
    // The database goes with the application: a registration under way ends first.
    qAddPostRoutine([] { registering.waitForFinished(); });
}
