#include "publishing/paragraph_layout.h"

#include "publishing/html_tags.h"

#include <algorithm>

namespace {

// One paragraph's pieces laid out at the end of `out`; `pieces` lie inside its content.
class ParagraphWalk {
public:
    ParagraphWalk(QStringView html, const HtmlParagraph& paragraph, QString& out)
        : html_(html), start_tag_(html.sliced(paragraph.start.begin, paragraph.start.end - paragraph.start.begin)),
          out_(out)
    {
    }

    void walk(const QList<HtmlPiece>::const_iterator first, const QList<HtmlPiece>::const_iterator last,
              qsizetype content_begin, qsizetype content_end)
    {
        qsizetype at = content_begin;
        for (auto piece = first; piece != last; ++piece) {
            pending_text_ += html_.sliced(at, piece->begin - at);
            at = piece->end;
            switch (piece->kind) {
            case PieceKind::Inline:
                pending_text_ += piece->html;
                break;
            case PieceKind::Float:
                pending_floats_ += piece->html;
                break;
            case PieceKind::Block:
                flush();
                out_ += piece->html;
                break;
            }
        }
        pending_text_ += html_.sliced(at, content_end - at);
        flush();
    }

private:
    void flush()
    {
        out_ += pending_floats_;
        if (html_shows_text(pending_text_)) {
            out_ += start_tag_;
            out_ += pending_text_;
            out_ += QLatin1StringView("</p>");
        }
        pending_floats_.clear();
        pending_text_.clear();
    }

    QStringView html_;
    QStringView start_tag_;
    QString& out_;
    QString pending_text_;
    QString pending_floats_;
};

// The last paragraph start tag (as the editor writes it, in lower case) at or after `floor` and
// before `before`; -1 for none. A look back from one "<" to the one before: it seldom goes further
// than a paragraph.
qsizetype last_paragraph_start(QStringView html, qsizetype floor, qsizetype before)
{
    for (qsizetype at = find_last_char(html, u'<', std::min(before, html.size() - 3) + 1); at >= floor;
         at = find_last_char(html, u'<', at)) {
        if (html[at + 1] != u'p')
            continue;
        const QChar after = html[at + 2];
        if (after == u'>' || after == u'/' || after.isSpace())
            return at;
    }
    return -1;
}

// html[from, to) with the pieces in it replaced where they stand.
void append_in_place(QString& out, QStringView html, qsizetype from, qsizetype to,
                     QList<HtmlPiece>::const_iterator first, QList<HtmlPiece>::const_iterator last)
{
    for (auto piece = first; piece != last; ++piece) {
        out += html.sliced(from, piece->begin - from);
        out += piece->html;
        from = piece->end;
    }
    out += html.sliced(from, to - from);
}

}  // namespace

QString lay_out_pieces(const QString& html, const QList<HtmlPiece>& pieces)
{
    if (pieces.isEmpty())
        return html;
    // Room for the drawings too: a note's style block alone may outgrow a guess by the text's
    // size, and every growth copies all written so far. A split paragraph repeats its tags.
    qsizetype drawn = 0;
    for (const HtmlPiece& each : pieces)
        drawn += each.html.size();
    QString out;
    out.reserve(html.size() + drawn + html.size() / 8);
    qsizetype copied = 0;
    auto piece = pieces.cbegin();
    qsizetype from = 0;
    while (piece != pieces.cend()) {
        // The paragraphs before the one the next piece may stand in need no look.
        from = std::max(from, last_paragraph_start(html, from, piece->begin));
        const std::optional<HtmlParagraph> paragraph = next_html_paragraph(html, from);
        if (!paragraph)
            break;
        from = paragraph->end.end;
        // Pieces before the paragraph stand outside any.
        auto first = piece;
        while (piece != pieces.cend() && piece->begin < paragraph->start.begin)
            ++piece;
        append_in_place(out, html, copied, paragraph->start.begin, first, piece);
        copied = paragraph->start.begin;
        first = piece;
        const qsizetype content_begin = paragraph->start.end;
        const qsizetype content_end = paragraph->end.begin;
        while (piece != pieces.cend() && piece->end <= content_end)
            ++piece;
        if (first == piece)
            continue;
        if (std::all_of(first, piece, [](const HtmlPiece& p) { return p.kind == PieceKind::Inline; }))
            append_in_place(out, html, copied, from, first, piece);
        else
            ParagraphWalk(html, *paragraph, out).walk(first, piece, content_begin, content_end);
        copied = from;
    }
    append_in_place(out, html, copied, html.size(), piece, pieces.cend());
    return out;
}
