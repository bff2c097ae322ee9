#include "interchange/word_structure.h"

#include "interchange/word_scene_html.h"

StructureScene scene_of(const WordParagraphs& paragraphs, ParagraphSpan span, const QString& title)
{
    return {title, paragraphs.words(span), word_scene_html(paragraphs, span)};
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
        if (current_words + words > limits.max_words && current_words >= limits.min_words) {
            scenes.append(current);
            current = {index, index};
            current_words = 0;
        }
        current.end = index + 1;
        current_words += words;
    }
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
