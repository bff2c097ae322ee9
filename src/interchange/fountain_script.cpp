/*
 * Turns the elements of a parsed screenplay into the spine of a book. fountain_script groups them
 * into scenes and counts their lines, and that running count stands for page position everywhere
 * after. default_act_start_pages proposes where acts begin, fountain_acts deals the scenes out by
 * such pages and merges short ones, and fountain_spine names the acts and sequences and attaches
 * the notes as comments. Nothing is kept between calls: each step works only on what the one
 * before returned.
 */
#include "interchange/fountain_script.h"

#include "interchange/fountain_emphasis.h"
#include "interchange/script_anchors.h"

#include <algorithm>

namespace {

// Exact multiples do not round up: with 54 to a page, 54 lines give 1, 55 give 2 and 0 gives 0.
int divided_rounding_up(qsizetype amount, int by) { return int((amount + by - 1) / by); }

QList<Para> paras_of(const QList<FountainElement>& elements)
{
    QList<Para> paras;
    paras.reserve(elements.size());
    // One paragraph per element, in the same order; note_comments relies on this to use one index
    // for both lists.
    for (const FountainElement& element : elements)
        paras.append({element_name(element.etype), fountain_runs(element.text), std::nullopt, std::nullopt});
    return paras;
}

// Each note of the scene on the words of the printed line it was written on, found in that line
// of the laid-out text.
QList<ordered_json> note_comments(const QList<FountainElement>& elements, const QList<Para>& paras)
{
    std::optional<LaidOutLines> laid_out;
    QList<ordered_json> comments;
    for (qsizetype e = 0; e < elements.size(); ++e) {
        if (elements[e].notes.isEmpty())
            continue;
        // The layout is built at the first note found and then reused, so a scene without notes
        // never pays for it.
        if (!laid_out)
            laid_out.emplace(paras, resolve_screenplay_metrics());
        const QStringList lines = paras[e].text().split(QLatin1Char('\n'));
        for (const FountainNote& note : elements[e].notes) {
            // The split yields at least one line even for empty text, so the upper bound is never
            // below 0.
            const qsizetype line = std::clamp<qsizetype>(note.line, 0, lines.size() - 1);
            comments.append(line_comment(*laid_out, e, line, lines[line].trimmed(), note.text, 0));
        }
    }
    return comments;
}

// The name a section gives an act or sequence, unless the one before took it.
QString section_name(const SectionInForce& section, int& last_named, const QString& fallback)
{
    // Sections are compared by index, not title, so two sections with the same title each give
    // their name once. A fallback leaves last_named as it was.
    if (section.index < 0 || section.index == last_named || section.title.isEmpty())
        return fallback;
    last_named = section.index;
    return section.title;
}

// Runs of scenes of one act, each run adding scenes while it holds fewer than the least lines.
QList<FountainScene> merged_short_scenes(const QList<FountainScene>& scenes)
{
    QList<FountainScene> merged;
    for (qsizetype i = 0; i < scenes.size();) {
        FountainScene scene = scenes[i];
        // Scenes of 10, 20, 15 and 50 lines become one of 45 and one of 50. The last scene of an
        // act can stay short, as nothing follows it. Heading, number and sections remain those of
        // the first scene in the run.
        for (++i; i < scenes.size() && scene.lines < FOUNTAIN_LEAST_SCENE_LINES; ++i) {
            scene.elements += scenes[i].elements;
            scene.lines += scenes[i].lines;
            scene.running_total = scenes[i].running_total;
        }
        merged.append(scene);
    }
    return merged;
}

}  // namespace

QStringList fountain_text_lines(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pairs must go first; replacing lone CRs before them would turn each CR LF into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

int counted_lines(const FountainElement& element)
{
    const int wrap = element.etype == ElementType::DIALOGUE ? FOUNTAIN_DIALOGUE_WRAP_WIDTH : FOUNTAIN_WRAP_WIDTH;
    int lines = 0;
    // An empty line inside an element still counts as one. A piece of 61 characters takes 2 lines
    // as action, and one of 34 takes 2 as dialogue.
    for (const QStringView piece : QStringView(element.text).split(QLatin1Char('\n')))
        lines += std::max(1, divided_rounding_up(piece.size(), wrap));
    return lines;
}

QString FountainScene::name() const { return heading.isEmpty() ? QStringLiteral("Scene %1").arg(number) : heading; }

int FountainScript::pages() const { return divided_rounding_up(total_lines, FOUNTAIN_LINES_PER_PAGE); }

FountainScript fountain_script(const QList<FountainElement>& elements)
{
    FountainScript script;
    SectionInForce act_section;
    SectionInForce sequence_section;
    int sections = 0;
    for (const FountainElement& element : elements) {
        for (const FountainSection& section : element.sections) {
            if (section.level == 1) {
                act_section = {sections, section.title};
                // A new act section ends the sequence section before it, so a "##" never carries
                // over into the next "#".
                sequence_section = {};
            } else if (section.level == 2) {
                sequence_section = {sections, section.title};
            }
            // Deeper levels are counted too, though they name nothing, which keeps each index
            // unique within the file.
            ++sections;
        }
        // The sections were applied above, so those just before a heading already hold for the
        // scene it opens.
        if (script.scenes.isEmpty() || element.etype == ElementType::SCENE)
            script.scenes.append({{},
                                  element.etype == ElementType::SCENE ? element.text : QString(),
                                  int(script.scenes.size()) + 1,
                                  0,
                                  0,
                                  act_section,
                                  sequence_section});
        FountainScene& scene = script.scenes.last();
        scene.elements.append(element);
        const int lines = counted_lines(element);
        scene.lines += lines;
        script.total_lines += lines;
        scene.running_total = script.total_lines;
    }
    return script;
}

QList<int> default_act_start_pages(int pages, int acts)
{
    // Needs a nonzero `acts` when there are pages. 110 pages in 3 acts give 36 each, so starts at
    // 1, 37 and 73; 2 pages in 3 acts give 1, 2 and 3.
    const int pages_per_act = pages > 0 ? std::max(1, pages / acts) : 1;
    QList<int> starts;
    for (int i = 0; i < acts; ++i)
        starts.append(1 + i * pages_per_act);
    return starts;
}

QList<QList<FountainScene>> fountain_acts(const FountainScript& script, const QList<int>& act_start_pages)
{
    QList<QList<FountainScene>> acts(act_start_pages.size());
    qsizetype next = 0;
    for (qsizetype act = 0; act < acts.size(); ++act) {
        const bool last = act + 1 == acts.size();
        // Scenes that end before the first act starts are taken by it too, not dropped.
        const int last_line = last ? script.total_lines : (act_start_pages[act + 1] - 1) * FOUNTAIN_LINES_PER_PAGE;
        while (next < script.scenes.size() && (last || script.scenes[next].running_total <= last_line))
            acts[act].append(script.scenes[next++]);
        // An act whose pages hold no complete scene still takes the next one, so acts are empty
        // only once the scenes run out.
        if (acts[act].isEmpty() && next < script.scenes.size())
            acts[act].append(script.scenes[next++]);
    }
    // Merging waits until the acts are filled, so that a short scene at the end of one act cannot
    // pull in the first scene of the next.
    for (QList<FountainScene>& act : acts)
        act = merged_short_scenes(act);
    return acts;
}

Spine fountain_spine(const QString& title, const QList<QList<FountainScene>>& acts, int scenes_per_sequence)
{
    const int per_sequence = std::max(1, scenes_per_sequence);
    Spine spine{title, {}};
    // Both are kept across acts, so a section that spans two acts names only the first.
    int last_act_section = -1;
    int last_sequence_section = -1;
    for (qsizetype a = 0; a < acts.size(); ++a) {
        const QString fallback = QStringLiteral("Act %1").arg(a + 1);
        SpineAct act{acts[a].isEmpty() ? fallback : section_name(acts[a].first().act_section, last_act_section, fallback),
                     QString(),
                     {}};
        for (qsizetype s = 0; s < acts[a].size(); ++s) {
            const FountainScene& scene = acts[a][s];
            // True for the first scene of every act, so there is always a sequence to append to
            // below. With 3 per sequence, 7 scenes open sequences at 0, 3 and 6; the numbering
            // restarts in each act.
            if (s % per_sequence == 0)
                act.chapters.append({section_name(scene.sequence_section, last_sequence_section,
                                                  QStringLiteral("Sequence %1").arg(s / per_sequence + 1)),
                                     QString(),
                                     {}});
            const QList<Para> paras = paras_of(scene.elements);
            act.chapters.last().scenes.append({scene.name(), paras, QString(), note_comments(scene.elements, paras)});
        }
        spine.acts.append(act);
    }
    return spine;
}
