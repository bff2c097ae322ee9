/*
 * Turns ranges of a Word document's paragraphs into acts and scenes, and reckons which words ended
 * up nowhere. Each scene keeps the spans it was made from beside its HTML, so its text can be
 * built anew when paragraphs are put before it. with_words_left_out relies on those spans and on
 * the summary spans, so it belongs at the end, once the acts are complete.
 */
#include "interchange/word_structure.h"

#include "interchange/word_scene_html.h"

StructureScene scene_of(const WordParagraphs& paragraphs, ParagraphSpan span, const QString& title)
{
    WordSceneText text = word_scene_text(paragraphs, {span});
    return {title, paragraphs.words(span), std::move(text.html), std::move(text.comments), {span}};
}

void prepend_to_scene(const WordParagraphs& paragraphs, ParagraphSpan span, StructureScene& scene)
{
    scene.spans.prepend(span);
    scene.word_count += paragraphs.words(span);
    // The HTML and comments are built afresh from all spans, because the comment records belong to
    // the scene's text as a whole.
    WordSceneText text = word_scene_text(paragraphs, scene.spans);
    scene.html = std::move(text.html);
    scene.comments = std::move(text.comments);
}

void open_first_chapter_with(const WordParagraphs& paragraphs, ParagraphSpan span, QList<StructureAct>& acts)
{
    // An empty span returns before `acts` is touched; any other needs an act with a chapter.
    if (span.is_empty())
        return;
    QList<StructureScene>& scenes = acts.first().chapters.first().scenes;
    if (scenes.isEmpty())
        scenes.append(scene_of(paragraphs, span, QStringLiteral("Scene 1")));
    else
        prepend_to_scene(paragraphs, span, scenes.first());
}

StructureAct act_with_summary(const WordParagraphs& paragraphs, const QString& title, ParagraphSpan span)
{
    QStringList lines;
    for (qsizetype index = span.begin; index < span.end; ++index)
        lines.append(paragraphs.text(index));
    // The span is kept beside the text so that with_words_left_out counts these paragraphs as
    // placed.
    return {title, {}, lines.join(u'\n'), span};
}

QList<ParagraphSpan> split_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits)
{
    if (span.is_empty())
        return {};
    if (paragraphs.words(span) <= limits.max_words)
        return {span};
    QList<ParagraphSpan> scenes;
    ParagraphSpan current{span.begin, span.begin};
    int current_words = 0;
    for (qsizetype index = span.begin; index < span.end; ++index) {
        const int words = paragraphs.words(index);
        // A part is closed before the paragraph that would take it over the maximum, but only once
        // it has the minimum. With limits 800 and 2000, paragraphs of 1200, 900 and 500 words give
        // parts of 1200 and 1400. A paragraph is never cut itself, so one of 3000 words makes an
        // oversized part.
        if (current_words + words > limits.max_words && current_words >= limits.min_words) {
            scenes.append(current);
            current = {index, index};
            current_words = 0;
        }
        current.end = index + 1;
        current_words += words;
    }
    // Joining can take the scene before past the maximum: 1900 words and a rest of 300 become
    // 2200.
    if (current_words < limits.min_words && !scenes.isEmpty())
        scenes.last().end = current.end;
    else
        scenes.append(current);
    return scenes;
}

QList<StructureScene> scenes_by_word_count(const WordParagraphs& paragraphs, ParagraphSpan span, SceneLimits limits)
{
    QList<StructureScene> scenes;
    for (const ParagraphSpan& part : split_by_word_count(paragraphs, span, limits))
        scenes.append(scene_of(paragraphs, part, QStringLiteral("Scene %1").arg(scenes.size() + 1)));
    return scenes;
}

QList<StructureAct> default_structure(const WordParagraphs& paragraphs, SceneLimits limits)
{
    return {{QStringLiteral("Main Story"),
             {{QStringLiteral("Chapter 1"), scenes_by_word_count(paragraphs, paragraphs.everything(), limits)}}}};
}

int words_of(const QList<StructureAct>& acts)
{
    int words = 0;
    for (const StructureAct& act : acts)
        for (const StructureChapter& chapter : act.chapters)
            for (const StructureScene& scene : chapter.scenes)
                words += scene.word_count;
    return words;
}

WordStructure with_words_left_out(const WordParagraphs& paragraphs, QList<StructureAct> acts,
                                  const QList<qsizetype>& titles)
{
    // One flag for each paragraph, so overlapping spans still count once. Spans and titles index
    // it directly and must lie inside `paragraphs`.
    std::vector<bool> placed(size_t(paragraphs.size()), false);
    const auto place = [&](ParagraphSpan span) {
        for (qsizetype index = span.begin; index < span.end; ++index)
            placed[size_t(index)] = true;
    };
    for (const qsizetype title : titles)
        placed[size_t(title)] = true;
    for (const StructureAct& act : acts) {
        place(act.summary_span);
        for (const StructureChapter& chapter : act.chapters)
            for (const StructureScene& scene : chapter.scenes)
                for (const ParagraphSpan& span : scene.spans)
                    place(span);
    }
    WordStructure structure{std::move(acts), 0, {}};
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        if (placed[size_t(index)] || paragraphs.words(index) == 0)
            continue;
        structure.words_left_out += paragraphs.words(index);
        structure.texts_left_out.append(paragraphs.text(index));
    }
    return structure;
}
