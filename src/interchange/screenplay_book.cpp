/*
 * Builds a scene around an imported script and relabels the project structure in the settings; the
 * two functions share no state.
 */
#include "interchange/screenplay_book.h"

#include "model/app_settings.h"
#include "model/text_statistics.h"

#include <stdexcept>

std::shared_ptr<Scene> imported_screenplay_scene(const QString& name, const QString& summary, const QString& html)
{
    auto scene = std::make_shared<Scene>(name);
    scene->summary = summary;
    scene->current_version = 1;
    scene->store_text(SceneTextKind::Screenplay, 1, html);
    // The blank stats must be in place before the counts below, since assigning them later would
    // wipe those.
    scene->version_stats = _empty_scene_stats();
    const int words = count_words_in_html(html);
    VersionStats& stats = scene->version_stats.screenplay[1];
    stats["imported_words"] = words;
    stats["pasted_words"] = words;
    // An import without words counts as no paste.
    stats["paste_events"] = words > 0 ? 1 : 0;
    return scene;
}

void apply_screenplay_terminology(AppSettings& settings)
{
    settings.values["project_type_label"] = "Screenplay";
    settings.values["major_division_label"] = "Act";
    settings.values["sub_division_label"] = "Sequence";
    settings.values["writing_unit_label"] = "Scene";
    // The labels are already changed in memory when a failed save throws.
    if (!settings.save())
        throw std::runtime_error("The settings could not be saved");
}
