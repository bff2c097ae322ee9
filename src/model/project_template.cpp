/*
 * A new project is built in steps that each survive a failure: read the template's record, build
 * the project from it, rename its default levels, then attach the designer record. A step that
 * throws is logged and the next goes on with what there is, down to a default-constructed project.
 * Renaming needs the finished tree, because a node's position among its siblings decides whether
 * its name is a default one.
 */
#include "model/project_template.h"

#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "model/model_log.h"
#include "model/project.h"
#include "model/project_container.h"
#include "model/story_walk.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"

#include <QDir>
#include <QFile>

namespace {

// Renames a node whose name is exactly "<level> <position>".
template <typename Node>
void rename_if_default(Node& node, int position, const QString& level, const AppSettings& settings)
{
    // With "Part" as the label for "Chapter", a second chapter named "Chapter 2" becomes "Part 2".
    // The same name on the third chapter stays, as does "Chapter 2: Home".
    if (node.name == level + ' ' + QString::number(position))
        node.name = settings.get_structure_label(level) + ' ' + QString::number(position);
}

template <typename Node>
void rename_all(const QList<std::shared_ptr<Node>>& nodes, const QString& level, const AppSettings& settings)
{
    for (qsizetype i = 0; i < nodes.size(); ++i)
        rename_if_default(*nodes[i], int(i + 1), level, settings);
}

}  // namespace

std::optional<ordered_json> _load_default_template_data()
{
    const QString path = QDir(_resource_dir()).filePath(QString::fromLatin1(DEFAULT_TEMPLATE_FILE));
    try {
        return read_json_file(path, MAX_PLAIN_PROJECT_BYTES, QStringLiteral("The project template"));
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "New project: the template" << path << "could not be read:" << e.what();
        return std::nullopt;
    }
}

void _rename_default_structure_to_user_labels(Project& project, const AppSettings& settings)
{
    // The level words serve twice: as the text looked for in the names and as the key of the
    // user's label. Numbering starts again at 1 inside each parent.
    rename_all(project.books, QStringLiteral("Book"), settings);
    for (const auto& book : project.books)
        rename_all(book->acts, QStringLiteral("Act"), settings);
    for_each_act(project.books, [&settings](const auto&, const auto& act) {
        rename_all(act->chapters, QStringLiteral("Chapter"), settings);
    });
    for_each_chapter(project.books, [&settings](const auto&, const auto&, const auto& chapter) {
        rename_all(chapter->scenes, QStringLiteral("Scene"), settings);
    });
}

Project new_project_from_template(const AppSettings& settings)
{
    const std::optional<ordered_json> data = _load_default_template_data();
    Project project;
    if (data) {
        try {
            // A throw leaves `project` as it was constructed, since the assignment happens only
            // after the whole build.
            project = Project::from_template_dict(*data);
        } catch (const std::exception& e) {
            qCCritical(lcModel) << "New project: the template could not be built:" << e.what();
        }
    }
    try {
        _rename_default_structure_to_user_labels(project, settings);
    } catch (const std::exception& e) {
        qCWarning(lcModel) << "New project: renaming the default structure failed:" << e.what();
    }
    // Taken from the record itself, so it depends on the template having been read and not on the
    // build having succeeded.
    project.designer_state_cached = data ? json_object(*data, "designer") : ordered_json::object();
    return project;
}
