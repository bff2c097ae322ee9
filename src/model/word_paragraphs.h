// A Word document's paragraphs as the Word import and the notes import see them: all of them in
// document order, and the non-empty ones (text not blank), each knowing its place among all.
// Headings, dividers, scenes and word counts speak of the non-empty ones, by their index among them.
#pragma once

#include "platform/docx_reader.h"

#include <vector>

// The non-empty paragraphs from `begin` up to, not including, `end`.
struct ParagraphSpan {
    qsizetype begin = 0;
    qsizetype end = 0;

    bool is_empty() const { return end <= begin; }
    bool operator==(const ParagraphSpan&) const = default;
};

class WordParagraphs {
public:
    explicit WordParagraphs(QList<DocxParagraph> all);

    const QList<DocxParagraph>& all() const { return all_; }
    // The number of non-empty paragraphs.
    qsizetype size() const { return qsizetype(kept_.size()); }
    ParagraphSpan everything() const { return {0, size()}; }

    const DocxParagraph& at(qsizetype index) const { return all_[kept_[size_t(index)].position]; }
    // Where the paragraph stands among all paragraphs, empty ones included.
    qsizetype position(qsizetype index) const { return kept_[size_t(index)].position; }
    // The text with white space trimmed from both ends.
    const QString& text(qsizetype index) const { return kept_[size_t(index)].text; }
    // Words split at white space.
    int words(qsizetype index) const { return kept_[size_t(index)].words; }
    int words(ParagraphSpan span) const;
    int total_words() const { return total_words_; }

    // With no non-empty neighbour before it and none after it: the one paragraph of a document.
    bool is_isolated(qsizetype index) const;
    bool is_centred(qsizetype index) const { return at(index).alignment == DocxAlignment::Center; }
    bool has_bold_run(qsizetype index) const;

private:
    struct Kept {
        qsizetype position;
        QString text;
        int words;
    };

    QList<DocxParagraph> all_;
    std::vector<Kept> kept_;
    int total_words_ = 0;
};
