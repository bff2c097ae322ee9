/*
 * Gathers the names of the styles a project refers to, packs the matching files into one JSON
 * object for saving, and on opening writes the missing ones back to disk. The packed object is
 * keyed by style name, and that key becomes the file name when it is restored. Both directions
 * check a name with is_safe_style_name before using it in a path, and both apply the same limits
 * on number and size. A style that cannot be read or written is logged and passed over, so the
 * others still get their turn.
 */
#include "model/embedded_styles.h"

#include "model/asset_folders.h"
#include "model/insert_token.h"
#include "model/model_log.h"
#include "model/project.h"
#include "model/style_files.h"
#include "model/style_lookup.h"
#include "platform/file_limits.h"
#include "platform/guarded.h"
#include "platform/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Adds one stored style value to the set. A value that is not a string is taken by its JSON text,
// so the number 12 gives the name "12".
void add_name(QSet<QString>& names, const ordered_json* value)
{
    if (!value || value->is_null())
        return;
    const QString name = (value->is_string() ? to_qstring(*value) : QString::fromStdString(value->dump())).trimmed();
    if (!name.isEmpty() && name != QLatin1String("default") && name != QLatin1String(DB_STYLE_DESIGNER_SENTINEL))
        names.insert(name);
}

}  // namespace

QSet<QString> _collect_referenced_style_names(const Project& project)
{
    QSet<QString> names;
    // Each source has its own guard, so a failure in one leaves the names found by the others, and
    // those it had already added itself, in the set.
    guarded(lcModel(), "Collecting the styled book's style failed:", [&] {
        add_name(names, json_find(json_object(project.publisher_settings, "styled_book"), "style_name"));
    });
    guarded(lcModel(), "Collecting the designed book's styles failed:", [&] {
        const ordered_json& designed = json_object(project.publisher_settings, "designed_book");
        for (const DesignedBookStyleKey& key : DB_STYLE_KEYS)
            add_name(names, json_find(designed, key.settings_key));
    });
    guarded(lcModel(), "Collecting the styles of insert tokens failed:", [&] {
        for (const auto& scene : project.get_flat_scenes())
            for (const QString& style :
                 extract_insert_style_names_from_html(scene->current_version_text(SceneTextKind::Book)))
                names.insert(style.trimmed());
    });
    return names;
}

ordered_json _collect_embedded_styles_for_save(const Project& project)
{
    // A set has no fixed order. Sorting makes the saved order repeatable and also settles which
    // styles are left out when the limit is reached.
    QStringList names = _collect_referenced_style_names(project).values();
    std::sort(names.begin(), names.end());
    ordered_json embedded = ordered_json::object();
    for (const QString& name : names) {
        if (!is_safe_style_name(name))
            continue;
        // Counts the styles embedded so far, not the names tried, so a name without a file uses up
        // none of the limit.
        if (int(embedded.size()) == MAX_EMBEDDED_STYLES) {
            qCWarning(lcModel) << "Embedded styles: the project refers to more than" << MAX_EMBEDDED_STYLES
                               << "styles; the rest are not embedded";
            break;
        }
        const QString path = style_path(name);
        if (!QFileInfo::exists(path)) {
            qCDebug(lcModel) << "Embedded styles: no file for style" << name;
            continue;
        }
        try {
            embedded[name.toStdString()] =
                read_json_file(path, MAX_STYLE_FILE_BYTES, QStringLiteral("The style \"%1\"").arg(name));
        } catch (const std::exception& e) {
            qCWarning(lcModel) << "Embedded styles: could not read style" << name << e.what();
        }
    }
    return embedded;
}

int _restore_missing_styles_from_embedded(const ordered_json& embedded, QStringList* refused)
{
    // For refusals the writer should hear about: logged in any case, and added to the caller's
    // list when there is one. Unsafe names and failed writes go to the log alone.
    const auto refuse = [&](const QString& why) {
        qCWarning(lcModel).noquote() << "Embedded styles:" << why;
        if (refused)
            refused->append(why);
    };
    if (!embedded.is_object() || embedded.empty())
        return 0;
    const QString folder = user_subdir(STYLES_FOLDER);
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcModel) << "Embedded styles: the styles folder could not be made:" << folder;
        return 0;
    }
    int written = 0;
    for (auto it = embedded.begin(); it != embedded.end(); ++it) {
        const QString name = QString::fromStdString(it.key()).trimmed();
        if (name.isEmpty())
            continue;
        if (!is_safe_style_name(name)) {
            qCWarning(lcModel) << "Embedded styles: rejecting unsafe name" << name;
            continue;
        }
        if (QFileInfo::exists(style_path(name)))
            continue;  // a local copy always wins over the one carried in the project
        // Tested after the check for a local copy, so styles already present do not count. With a
        // limit of 100, the 101st missing style ends the loop, while exactly 100 are written
        // without a message.
        if (written == MAX_EMBEDDED_STYLES) {
            refuse(QStringLiteral("The project carries more than %1 styles missing here; only %1 were added to "
                                  "your styles.")
                       .arg(MAX_EMBEDDED_STYLES));
            break;
        }
        // The size is measured on the indented text, since that is what lands on disk.
        const std::string text = dumps(it.value(), {.indent = 2});
        if (qint64(text.size()) > MAX_STYLE_FILE_BYTES) {
            refuse(QStringLiteral("The style \"%1\" is %2, more than the %3 a style may take; it was not added to "
                                  "your styles.")
                       .arg(name, size_in_words(qint64(text.size())), size_in_words(MAX_STYLE_FILE_BYTES)));
            continue;
        }
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed open or
        // a short write leaves no half-written style under the real name.
        QSaveFile file(QDir(folder).filePath(name + QStringLiteral(".json")));
        if (file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size())
            && file.commit())
            ++written;
        else
            qCWarning(lcModel) << "Embedded styles: could not write style" << name << file.errorString();
    }
    if (written > 0)
        qCInfo(lcModel).noquote()
            << QStringLiteral("Embedded styles: restored %1 missing style(s) from .tvl").arg(written);
    return written;
}
