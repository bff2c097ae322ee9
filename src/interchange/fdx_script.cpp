#include "interchange/fdx_script.h"

#include "interchange/screenplay_html.h"
#include "interchange/script_anchors.h"
#include "interchange/xml_text.h"
#include "model/screenplay_elements.h"
#include "model/story_tree.h"
#include "platform/rounding.h"

#include <algorithm>
#include <numeric>

namespace {

const QString SCENE_HEADING = element_name(ElementType::SCENE);

bool opens_with_heading(const QList<Para>& paras) { return !paras.isEmpty() && paras.first().type == SCENE_HEADING; }

// The stored paragraphs of a scene. A scene that does not open with a heading gets one, named
// after it, when a scene comes before it: without one its text would read back as the end of the
// scene before. Final Draft reads text before the first heading as the script's opening, so the
// first scene keeps its text as it is. An added heading says so in a script note on it.
bool is_blank_para(const Para& para) { return para.text().trimmed().isEmpty(); }

// The empty paragraphs of stored text that Final Draft shows as they are: all but those at the
// start, and but one of each run between two Action paragraphs, where the editor keeps the empty
// line that Final Draft puts before every Action by itself.
QList<Para> without_action_spacers(const QList<Para>& paras)
{
    const QString action = element_name(ElementType::ACTION);
    QList<Para> kept;
    for (qsizetype i = 0; i < paras.size(); ++i) {
        if (!is_blank_para(paras[i])) {
            kept.append(paras[i]);
            continue;
        }
        qsizetype next = i;
        while (next < paras.size() && is_blank_para(paras[next]))
            ++next;
        const bool between_actions =
            !kept.isEmpty() && kept.last().type == action && next < paras.size() && paras[next].type == action;
        if (!kept.isEmpty())
            kept += paras.mid(between_actions ? i + 1 : i, next - (between_actions ? i + 1 : i));
        i = next - 1;
    }
    return kept;
}

QList<Para> scene_paras(const QString& stored_text, FdxScene& scene, bool first_scene, const ScreenplayMetrics& metrics)
{
    QList<Para> paras = without_action_spacers(screenplay_html_to_paras(stored_text, metrics, BlankParagraphs::Kept));
    for (Para& para : paras)
        for (Run& run : para.runs)
            run.text = xml_safe_text(run.text);
    if (opens_with_heading(paras) || (first_scene && !paras.isEmpty()))
        return paras;
    const QString heading = scene.name.isEmpty() ? QStringLiteral("SCENE") : xml_safe_text(scene.name.toUpper());
    paras.prepend(Para{SCENE_HEADING, {Run{heading}}});
    scene.comments.push_back(comment_record(laid_out_text(paras, metrics), 0, heading.size(),
                                            QStringLiteral("Scene heading added on export: this scene had none."), 0));
    return paras;
}

// Each Scene Heading opens a part that runs to the next one. Text before the first heading is
// no part: Final Draft gives it no length, and the script's pages count from the first heading.
QList<int> parts_of(const QList<Para>& paras)
{
    QList<int> lengths;
    qsizetype part_start = 0;
    while (part_start < paras.size() && paras[part_start].type != SCENE_HEADING)
        ++part_start;
    for (qsizetype i = part_start + 1; i <= paras.size(); ++i) {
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
                scene.paras = scene_paras(stored_texts[done], scene, done == 0, metrics);
                scene.part_eighths = parts_of(scene.paras);
                ++done;
                if (progress)
                    progress(done, int(stored_texts.size()));
            }
    place_scenes(acts);
    return acts;
}
