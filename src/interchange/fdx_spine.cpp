/*
 * Sorts the scenes of a parsed script into acts and sequences, and prints the result as an
 * indented text. build_spine picks one of two ways: structured_spine works from the outline
 * strips, flat_spine cuts the scenes into runs of equal size. The structured way places sequences
 * in acts, then each scene in an act and in a sequence of that act, then fills empty sequences and
 * sorts by page. Until that last step scenes are handled as indexes into the parsed list, and only
 * then copied into the spine.
 */
#include "interchange/fdx_spine.h"

#include <algorithm>

namespace {

// A range of pages in the script. Ranges that merely touch share nothing.
struct Span {
    double start = 0.0;
    double end = 0.0;
};

// Pages 0–10 and 8–12 share 10 − 8 = 2. For 0–3 and 5–8 the difference is 3 − 5 = −2, which the
// outer max turns into 0.
double overlap(const Span& a, const Span& b)
{
    return std::max(0.0, std::min(a.end, b.end) - std::max(a.start, b.start));
}

// The bucket sharing the most pages with `item`, the earliest on a tie; with none shared, the last
// bucket starting at or before the item's middle, else the last bucket.
qsizetype majority_bucket(const Span& item, const QList<Span>& buckets)
{
    // The strict comparison with a start of 0 does two things: a tie keeps the earlier bucket, and
    // best stays −1 when no pages are shared. An item of zero length therefore goes on to the rule
    // of the middle. `buckets` must not be empty, or the result is −1 and callers index with it.
    qsizetype best = -1;
    double best_overlap = 0.0;
    for (qsizetype i = 0; i < buckets.size(); ++i)
        if (const double shared = overlap(item, buckets[i]); shared > best_overlap) {
            best = i;
            best_overlap = shared;
        }
    if (best >= 0)
        return best;
    // An item at 12–14 with buckets at 0–5, 6–10 and 20–30 shares nothing; its middle is 13, so
    // the backward search passes the bucket at 20 and returns the one at 6.
    const double middle = (item.start + item.end) / 2;
    for (qsizetype i = buckets.size() - 1; i >= 0; --i)
        if (buckets[i].start <= middle)
            return i;
    return buckets.size() - 1;
}

// The name falls back from the title to the slug and then to "Scene", so a spine scene is never
// nameless.
SpineScene spine_scene(const SceneBlock& scene)
{
    QString name = scene.title.trimmed().isEmpty() ? scene.slug : scene.title;
    if (name.isEmpty())
        name = QStringLiteral("Scene");
    return {name, scene.paras, scene.summary, scene.comments};
}

Spine flat_spine(const ParsedFdx& doc, const QString& book_title, int scenes_per_sequence)
{
    // Keeps the remainder below from dividing by zero when a caller passes 0.
    const int per_sequence = std::max(1, scenes_per_sequence);
    SpineAct act{QStringLiteral("Act 1"), {}, {}};
    for (qsizetype i = 0; i < doc.scenes.size(); ++i) {
        // Seven scenes at three a sequence open sequences at indexes 0, 3 and 6, holding 3, 3 and
        // 1. Index 0 always opens one, so last() has a chapter to return.
        if (i % per_sequence == 0)
            act.chapters.append({QStringLiteral("Sequence %1").arg(act.chapters.size() + 1), {}, {}});
        act.chapters.last().scenes.append(spine_scene(doc.scenes[i]));
    }
    // A script without scenes still gets one empty sequence, so the act is never without chapters.
    if (act.chapters.isEmpty())
        act.chapters.append({QStringLiteral("Sequence 1"), {}, {}});
    return {book_title, {act}};
}

Span span_of(const Beat& beat) { return {beat.start, beat.end}; }
Span span_of(const SceneBlock& scene) { return {scene.start, scene.end()}; }

template <typename Item>
QList<Span> spans_of(const QList<Item>& items)
{
    QList<Span> spans;
    for (const Item& item : items)
        spans.append(span_of(item));
    return spans;
}

// One act strip while it is being filled: its sequence strips and, per sequence, its scenes.
struct ActBucket {
    Beat beat;
    QList<Beat> sequences;
    // Runs parallel to `sequences`: the list at index s holds the scenes of the sequence at index
    // s.
    QList<QList<qsizetype>> scenes;  // indexes into the parsed scenes
};

// A sequence left empty takes, from a sequence of the same act that holds two scenes or more,
// the scene that overlaps it most (the earliest on a tie).
void rescue_empty_sequences(ActBucket& act, const QList<SceneBlock>& scenes)
{
    // A giver must hold two scenes, so filling one sequence never empties another. With sequences
    // at 0–5 and 5–8, scenes at 0–3 and 3–6 both land in the first; the second then takes the
    // scene at 3–6, with which it shares one page.
    for (qsizetype empty = 0; empty < act.sequences.size(); ++empty) {
        if (!act.scenes[empty].isEmpty())
            continue;
        const Span target = span_of(act.sequences[empty]);
        qsizetype from = -1;
        qsizetype best = -1;
        for (qsizetype sequence = 0; sequence < act.sequences.size(); ++sequence) {
            if (act.scenes[sequence].size() < 2)
                continue;
            for (const qsizetype scene : act.scenes[sequence]) {
                const double shared = overlap(span_of(scenes[scene]), target);
                if (shared <= 0)
                    continue;
                const double best_shared = best < 0 ? 0.0 : overlap(span_of(scenes[best]), target);
                if (best < 0 || shared > best_shared
                    || (shared == best_shared && scenes[scene].start < scenes[best].start)) {
                    best = scene;
                    from = sequence;
                }
            }
        }
        // When no scene that can be spared overlaps it, the sequence stays empty and is still
        // imported as a chapter.
        if (best >= 0) {
            act.scenes[from].removeOne(best);
            act.scenes[empty].append(best);
        }
    }
}

Spine structured_spine(const ParsedFdx& doc, const QString& book_title)
{
    // The furthest page reached by any scene or strip. If the file has strips of only one kind,
    // the single strip made up for the other kind runs from 0 to here and so covers the whole
    // script.
    double span_end = 0.0;
    for (const SceneBlock& scene : doc.scenes)
        span_end = std::max(span_end, scene.end());
    for (const QList<Beat>* beats : {&doc.act_beats, &doc.seq_beats})
        for (const Beat& beat : *beats)
            span_end = std::max(span_end, beat.end);
    const QList<Beat> act_beats =
        doc.act_beats.isEmpty() ? QList<Beat>{{QStringLiteral("Act 1"), {}, 0.0, span_end, {}}} : doc.act_beats;
    const QList<Beat> seq_beats =
        doc.seq_beats.isEmpty() ? QList<Beat>{{QStringLiteral("Sequence 1"), {}, 0.0, span_end, {}}} : doc.seq_beats;

    // Kept in the order of act_beats, because an index found in act_spans is used directly on this
    // list.
    QList<ActBucket> acts;
    for (const Beat& beat : act_beats)
        acts.append({beat, {}, {}});
    const QList<Span> act_spans = spans_of(act_beats);
    for (const Beat& sequence : seq_beats)
        acts[majority_bucket(span_of(sequence), act_spans)].sequences.append(sequence);
    for (ActBucket& act : acts) {
        // Sorting by start makes "earliest" and "last" in majority_bucket mean page order within
        // the act. An act that got no sequence strip receives one over its own range, so the scene
        // search below always has a bucket. The scene lists are sized only after that, to match.
        std::stable_sort(act.sequences.begin(), act.sequences.end(),
                         [](const Beat& a, const Beat& b) { return a.start < b.start; });
        if (act.sequences.isEmpty())
            act.sequences.append({QStringLiteral("Sequence 1"), {}, act.beat.start, act.beat.end, {}});
        act.scenes.resize(act.sequences.size());
    }
    for (qsizetype i = 0; i < doc.scenes.size(); ++i) {
        // The act is settled first and only its own sequences are then compared. A scene can thus
        // miss a sequence it shares more pages with in another act, which is what keeps the result
        // nested.
        ActBucket& act = acts[majority_bucket(span_of(doc.scenes[i]), act_spans)];
        act.scenes[majority_bucket(span_of(doc.scenes[i]), spans_of(act.sequences))].append(i);
    }

    Spine spine{book_title, {}};
    for (ActBucket& act : acts) {
        rescue_empty_sequences(act, doc.scenes);
        SpineAct spine_act{act.beat.title.isEmpty() ? QStringLiteral("Act") : act.beat.title, act.beat.summary, {}};
        for (qsizetype s = 0; s < act.sequences.size(); ++s) {
            QList<qsizetype>& members = act.scenes[s];
            // Sorted after the rescue, which appends moved scenes at the end. Scenes that start on
            // the same page position keep their order in the file.
            std::stable_sort(members.begin(), members.end(),
                             [&](qsizetype a, qsizetype b) { return doc.scenes[a].start < doc.scenes[b].start; });
            const Beat& beat = act.sequences[s];
            SpineChapter chapter{beat.title.isEmpty() ? QStringLiteral("Sequence") : beat.title, beat.summary, {}};
            for (const qsizetype member : members)
                chapter.scenes.append(spine_scene(doc.scenes[member]));
            spine_act.chapters.append(chapter);
        }
        spine.acts.append(spine_act);
    }
    return spine;
}

}  // namespace

Spine build_spine(const ParsedFdx& doc, const QString& book_title, int scenes_per_sequence)
{
    // The number of scenes per sequence matters only to the flat way.
    return doc.has_structure() ? structured_spine(doc, book_title) : flat_spine(doc, book_title, scenes_per_sequence);
}

QString spine_summary(const Spine& spine)
{
    QStringList lines;
    for (const SpineAct& act : spine.acts) {
        lines.append(QStringLiteral("▸ ") + act.name);
        for (const SpineChapter& chapter : act.chapters)
            lines.append(QStringLiteral("    • %1  (%2 scene%3)")
                             .arg(chapter.name)
                             .arg(chapter.scenes.size())
                             .arg(chapter.scenes.size() == 1 ? QString() : QStringLiteral("s")));
    }
    return lines.join(QLatin1Char('\n'));
}
