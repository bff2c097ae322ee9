// The document an RTF file holds, as the RTF reader sees it before writing HTML: paragraphs,
// two heading levels, list items and tables, made of runs of text with bold, italic and underline.
#pragma once

#include <QList>
#include <QString>

struct RtfRun {
    QString text;  // tabs as "\t", line breaks as "\n"
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool same_format(const RtfRun& other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline;
    }
    bool operator==(const RtfRun&) const = default;
};
using RtfRuns = QList<RtfRun>;

struct RtfBlock {
    enum class Kind { Paragraph, Heading1, Heading2, ListItem, Table };

    Kind kind = Kind::Paragraph;
    RtfRuns runs;                // all but tables
    bool ordered = false;        // list items: numbered rather than bulleted
    QList<QList<RtfRuns>> rows;  // tables: rows of cells

    // The runs' text joined.
    QString text() const;
};

// Runs' text joined.
QString runs_text(const RtfRuns& runs);
// Appends `text` in the look of `format`, joining it to the last run when that has the same look.
void append_run_text(RtfRuns& runs, const QString& text, const RtfRun& format);
// Removes `count` characters from the start of the runs, dropping the runs this empties unless
// every run would go.
void remove_leading_text(RtfRuns& runs, qsizetype count);
