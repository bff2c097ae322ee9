#include "interchange/fdx_script.h"

#include "interchange/screenplay_html.h"
#include "interchange/xml_text.h"
#include "model/screenplay_elements.h"
#include "model/story_tree.h"
#include "platform/rounding.h"

#include <algorithm>
#include <numeric>

namespace {

const QString SCENE_HEADING = element_name(ElementType::SCENE);

QList<Para> scene_paras(const QString& stored_text, const QString& scene_name, const ScreenplayMetrics& metrics)
{
    QList<Para> paras = screenplay_html_to_paras(stored_text, metrics);
    for (Para& para : paras)
        for (Run& run : para.runs)
            run.text = xml_safe_text(run.text);
    if (paras.isEmpty() || paras.first().type != SCENE_HEADING) {
        const QString heading = scene_name.isEmpty() ? QStringLiteral("SCENE") : xml_safe_text(scene_name.toUpper());
        paras.prepend(Para{SCENE_HEADING, {Run{heading}}});
    }
    return paras;
}

// Each Scene Heading opens a part that runs to the next one.
QList<int> parts_of(const QList<Para>& paras)
{
    QList<int> lengths;
    qsizetype part_start = 0;
    for (qsizetype i = 1; i <= paras.size(); ++i) {
        if (i == paras.size() || paras[i].type == SCENE_HEADING) {
            lengths.append(part_eighths(paras.mid(part_start, i - part_start)));
            part_start = i;
        }
    }
    return lengths;
}

// The scene as it stands, with the text of `version` (0: the scene's current version) still to read.
FdxScene copy_scene(const Scene& scene, int version, QStringList& stored_texts)
{
    const int slot = version != 0 ? version : is_version_slot(scene.current_version) ? scene.current_version : 1;
    stored_texts.append(scene.version_text(SceneTextKind::Screenplay, slot));
    return {.name = scene.name, .summary = scene.summary, .comments = scene.comments.screenplay.records(slot)};
}

void place_scenes(QList<FdxAct>& acts)
{
    int position = 0;
    for (FdxAct& act : acts)
        for (FdxSequence& sequence : act.sequences)
            for (FdxScene& scene : sequence.scenes) {
                scene.start_eighths = position;
                position += scene.length_eighths();
            }
}

}  // namespace

int FdxScene::length_eighths() const { return std::accumulate(part_eighths.cbegin(), part_eighths.cend(), 0); }

int part_eighths(const QList<Para>& paras)
{
    return std::max(1, round_half_even_int(estimate_pages(paras) * FINAL_DRAFT_PAGE_SCALE * 8));
}

QList<FdxAct> collect_fdx_acts(const Book& book, std::optional<int> version, const ScreenplayMetrics& metrics,
                               const FdxProgress& progress)
{
    const int chosen = version && is_version_slot(*version) ? *version : 0;
    QList<FdxAct> acts;
    QStringList stored_texts;
    for (const auto& act : book.acts) {
        FdxAct collected_act{act->name.isEmpty() ? QStringLiteral("Act") : act->name, act->summary, {}};
        for (const auto& chapter : act->chapters) {
            if (chapter->scenes.isEmpty())
                continue;
            FdxSequence sequence{
                chapter->name.isEmpty() ? QStringLiteral("Sequence") : chapter->name, chapter->summary, {}};
            for (const auto& scene : chapter->scenes)
                sequence.scenes.append(copy_scene(*scene, chosen, stored_texts));
            collected_act.sequences.append(sequence);
        }
        if (!collected_act.sequences.isEmpty())
            acts.append(collected_act);
    }

    // Reading the texts is the long part of an export.
    int done = 0;
    for (FdxAct& act : acts)
        for (FdxSequence& sequence : act.sequences)
            for (FdxScene& scene : sequence.scenes) {
                scene.paras = scene_paras(stored_texts[done], scene.name, metrics);
                scene.part_eighths = parts_of(scene.paras);
                ++done;
                if (progress)
                    progress(done, int(stored_texts.size()));
            }
    place_scenes(acts);
    return acts;
}
