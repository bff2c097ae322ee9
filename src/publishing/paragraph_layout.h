// Laying a paragraph out around the drawings that stand in its text, as inserts and the writer's
// pictures need: a floating drawing goes just before the paragraph, whose text then wraps round
// it, and a block drawing splits the paragraph into the part before it and the part after it.
#pragma once

#include <QList>
#include <QString>

enum class PieceKind {
    Inline,  // stays in the text where it stood
    Float,   // before the paragraph
    Block,   // splits the paragraph
};

// A stretch of the HTML to be replaced by `html` ("" for nothing).
struct HtmlPiece {
    qsizetype begin = 0;
    qsizetype end = 0;
    PieceKind kind = PieceKind::Block;
    QString html;
};

// `html` with every piece (in order, not overlapping, never inside a tag) replaced. A paragraph
// whose content holds a piece that is not inline is walked in order: text and inline pieces join
// the pending text, floats the pending floats, and a block first flushes and is then written.
// A flush writes the pending floats, then the pending text inside the paragraph's own start and
// end tags when it shows any text, so a paragraph left without text is dropped. A paragraph of
// inline pieces only stays as written, and a piece outside any paragraph takes its place as it
// stands.
QString lay_out_pieces(const QString& html, const QList<HtmlPiece>& pieces);
