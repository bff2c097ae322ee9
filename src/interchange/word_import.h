// The Word import from document to book, apart from its window: the choices the window collects
// and the steps that may run off the GUI thread.
#pragma once

#include "interchange/manual_detection.h"
#include "model/word_paragraphs.h"
#include "model/story_tree.h"

struct WordImportOptions {
    QString typed_title;
    bool smart_detection = true;
    ManualRules manual;
    SceneLimits limits;
};

// Throws DocxError.
WordParagraphs read_word_document(const QString& path);

// The typed title, else a strong title proposed by the document's first lines, else the file's
// name without its extension and with underscores as blanks.
QString word_book_title(const QString& path, const QString& typed_title, const WordParagraphs& paragraphs);

struct WordImportResult {
    std::shared_ptr<Book> book;
    int words_left_out = 0;      // of text the structure found no place for
    QStringList texts_left_out;  // the paragraphs they are in, in order
};

// The paragraphs left out, named for a warning: each text once, in quotes, with how often it
// came when more than once; after the first few, how many more there are.
QString left_out_summary(const QStringList& texts);

// Detects the structure as the options say (by formatting, falling back to the rules when the
// document has no body text) and builds the book.
WordImportResult build_word_book(const WordParagraphs& paragraphs, const QString& title,
                                 const WordImportOptions& options, const ImportLog& log);
