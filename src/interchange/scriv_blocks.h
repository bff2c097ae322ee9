// The document model the Scrivener export writes RTF from: paragraphs, two heading levels, list
// items and tables, made of runs of text with bold, italic and underline, and inline pictures.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace scriv {

// An inline picture: the encoded image and the size it should show at.
struct Picture {
    QByteArray bytes;
    int w = 0;  // wanted display width in pixels, 0 when unknown
    int h = 0;
    QString blip = QStringLiteral("pngblip");  // "pngblip" or "jpegblip"

    bool operator==(const Picture&) const = default;
};

// An inline piece of text, or a picture when `img` is set (its text is then ignored).
struct Run {
    QString text;
    bool b = false;
    bool i = false;
    bool u = false;
    std::optional<Picture> img;

    bool is_formatted() const { return b || i || u; }
    bool operator==(const Run&) const = default;
};
using Runs = QList<Run>;

enum class BlockKind { P, H1, H2, Li, Table };
enum class BlockAlign { None, Center, Right, Justify };

struct Block {
    BlockKind kind = BlockKind::P;
    Runs runs;                // every kind but tables
    bool ordered = false;     // list items: numbered rather than bulleted
    QList<QList<Runs>> rows;  // tables: rows of cells
    BlockAlign align = BlockAlign::None;

    // The runs' text joined (pictures add nothing).
    QString text() const;
    bool operator==(const Block&) const = default;
};
using Blocks = QList<Block>;

// The runs' text joined; picture runs add nothing.
QString runs_text(const Runs& runs);
// A paragraph of one run.
Block paragraph(const QString& text, bool b = false, bool i = false, bool u = false);

}  // namespace scriv
