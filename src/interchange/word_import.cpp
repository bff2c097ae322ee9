/*
 * Detects a structure in the parsed document and builds the book from it, passing on what found no
 * place so that the caller can tell the writer.
 */
#include "interchange/word_import.h"

#include "interchange/smart_detection.h"
#include "interchange/title_proposal.h"
#include "interchange/word_book.h"

#include <QFileInfo>
#include <QHash>

WordParagraphs read_word_document(const QString& path) { return WordParagraphs(read_docx_paragraphs(path)); }

QString word_book_title(const QString& path, const QString& typed_title, const WordParagraphs& paragraphs)
{
    // Blanks alone count as no title.
    if (!typed_title.trimmed().isEmpty())
        return typed_title.trimmed();
    if (const std::optional<TitleProposal> proposal = propose_title(paragraphs); proposal && proposal->is_strong())
        return proposal->title;
    // “My_Novel_v1.2.docx” gives “My Novel v1.2”: only the last extension goes.
    return QFileInfo(path).completeBaseName().replace(u'_', u' ');
}

WordImportResult build_word_book(const WordParagraphs& paragraphs, const QString& title,
                                 const WordImportOptions& options, const ImportLog& log)
{
    std::optional<WordStructure> structure;
    if (options.smart_detection) {
        log(QString());
        log(QStringLiteral("=== SMART FORMATTING DETECTION ==="));
        structure = detect_structure_smart(paragraphs, options.limits, log);
    }
    // Reached with smart detection off, or on but without a result, so the manual rules matter in
    // both modes.
    if (!structure) {
        log(QString());
        log(QStringLiteral("=== MANUAL DETECTION MODE ==="));
        structure = detect_structure_manual(paragraphs, options.manual, options.limits, log);
    }
    if (structure->words_left_out > 0)
        log(QStringLiteral("⚠ %1 words could not be placed in the book and were left out: %2")
                .arg(structure->words_left_out)
                .arg(left_out_summary(structure->texts_left_out)));
    return {book_from_structure(title, structure->acts), structure->words_left_out, structure->texts_left_out};
}

QString left_out_summary(const QStringList& texts)
{
    constexpr qsizetype NAMED_TEXTS = 5;
    constexpr qsizetype LONGEST_NAMED_TEXT = 60;
    QStringList distinct;
    QHash<QString, int> counts;
    // A new key starts at 0, so a text joins the list only when first met, and the list keeps the
    // document's order.
    for (const QString& text : texts)
        if (counts[text]++ == 0)
            distinct.append(text);
    QStringList named;
    for (const QString& text : distinct.first(std::min(NAMED_TEXTS, distinct.size()))) {
        // A text of 61 characters becomes its first 59 and the ellipsis, 60 in all. The counts go
        // by the full text, so long texts that open alike stay apart.
        const QString shown = text.size() > LONGEST_NAMED_TEXT ? text.first(LONGEST_NAMED_TEXT - 1) + u'…' : text;
        named.append(counts[text] > 1 ? QStringLiteral("“%1” (%2 times)").arg(shown).arg(counts[text])
                                      : QStringLiteral("“%1”").arg(shown));
    }
    // Seven distinct texts give five named ones and “and 2 more”.
    if (distinct.size() > NAMED_TEXTS)
        named.append(QStringLiteral("and %1 more").arg(distinct.size() - NAMED_TEXTS));
    return named.join(QStringLiteral(", "));
}
