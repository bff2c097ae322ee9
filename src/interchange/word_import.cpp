#include "interchange/word_import.h"

#include "interchange/smart_detection.h"
#include "interchange/title_proposal.h"
#include "interchange/word_book.h"

#include <QFileInfo>

WordParagraphs read_word_document(const QString& path) { return WordParagraphs(read_docx_paragraphs(path)); }

QString word_book_title(const QString& path, const QString& typed_title, const WordParagraphs& paragraphs)
{
    if (!typed_title.trimmed().isEmpty())
        return typed_title.trimmed();
    if (const std::optional<TitleProposal> proposal = propose_title(paragraphs); proposal && proposal->is_strong())
        return proposal->title;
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
    if (!structure) {
        log(QString());
        log(QStringLiteral("=== MANUAL DETECTION MODE ==="));
        structure = detect_structure_manual(paragraphs, options.manual, options.limits, log);
    }
    if (structure->words_left_out > 0)
        log(QStringLiteral("⚠ %1 words could not be placed in the book and were left out")
                .arg(structure->words_left_out));
    return {book_from_structure(title, structure->acts), structure->words_left_out};
}
