// A document's paragraphs copied as plain values, for a worker to build the same document again.
// Copying a long script this way takes a fraction of what Qt's own copy of a document takes: the
// formats are taken once and the paragraphs and runs only name them, and nothing is inserted into
// a document on the GUI thread. It copies what paragraphs and their runs of text carry; a document
// with tables, lists or other objects is not one it copies.
#pragma once

#include <QList>
#include <QString>
#include <QTextFormat>

#include <optional>

class QTextDocument;

class ParagraphSnapshot {
public:
    // None for a document holding anything but paragraphs.
    static std::optional<ParagraphSnapshot> of(const QTextDocument& document);
    // Fills an empty document with the paragraphs copied, on any thread.
    void build(QTextDocument& document) const;

private:
    struct Paragraph {
        int format = 0;  // indices into formats_
        int char_format = 0;
        int user_state = -1;
        qsizetype first_run = 0;  // its runs are runs_ from here to the next paragraph's first
    };
    struct Run {
        qsizetype start = 0;  // in text_
        qsizetype length = 0;
        int format = 0;
    };

    QString text_;  // the document's raw text, paragraph separators included
    QList<QTextFormat> formats_;
    QList<Paragraph> paragraphs_;
    QList<Run> runs_;
};
