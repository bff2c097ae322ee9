/*
 * Splits a document's paragraphs into the full list and an index of those with text, counting
 * words once as it goes. Later queries read the stored text and counts.
 */
#include "model/word_paragraphs.h"

#include "model/text_statistics.h"

#include <algorithm>

WordParagraphs::WordParagraphs(QList<DocxParagraph> all) : all_(std::move(all))
{
    // A note marked in an empty paragraph belongs to the text that follows it.
    QList<DocxNote> carried_notes;
    for (qsizetype position = 0; position < all_.size(); ++position) {
        QString text = all_[position].text().trimmed();
        if (text.isEmpty()) {
            // The text is moved into a new note whose first field is 0, and carried notes go ahead
            // of the next paragraph's own.
            for (DocxNote& note : all_[position].notes)
                carried_notes.append({0, std::move(note.text)});
            all_[position].notes.clear();
            continue;
        }
        all_[position].notes = carried_notes + all_[position].notes;
        carried_notes.clear();
        const int words = count_words(text);
        total_words_ += words;
        // Stores a place in all_, not a pointer; all_ must keep its length and order afterwards.
        kept_.push_back({position, std::move(text), words});
    }
}

int WordParagraphs::words(ParagraphSpan span) const
{
    int words = 0;
    // An empty or reversed span adds nothing and gives 0.
    for (qsizetype index = span.begin; index < span.end; ++index)
        words += kept_[size_t(index)].words;
    return words;
}

bool WordParagraphs::is_isolated(qsizetype index) const { return index == 0 && size() == 1; }

bool WordParagraphs::has_bold_run(qsizetype index) const
{
    const QList<DocxRun>& runs = at(index).runs;
    return std::any_of(runs.begin(), runs.end(), [](const DocxRun& run) { return run.bold; });
}
