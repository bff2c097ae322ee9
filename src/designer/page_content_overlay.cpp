/*
 * Draws sample prose or a sample screenplay inside the margins of a page item, in the typography
 * of the layout that references the page. An overlay item copies its page's place, transform and
 * visibility, and each paint looks up the settings, fetches a finished composition and places its
 * glyphs. The two composers do the text layout once per combination of settings, fonts, resolution
 * and room, and a cache shares the result between pages. Compositions start at the origin and are
 * moved into place when painted. The settings' JSON form serves both for storage and as part of
 * the cache key, so it has to cover whatever changes the drawing.
 */
#include "designer/page_content_overlay.h"

#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/page_tables.h"
#include "designer/preview_fonts.h"
#include "model/font_tables.h"
#include "model/text_statistics.h"
#include "platform/json_text.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsScene>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace {

// The resolution at which a book font keeps its nominal point size: size 12 gives 12 points at 104
// dpi and 24 points at 208 dpi.
constexpr double BOOK_DPI_BASE = 104.0;
constexpr double SCREENPLAY_DPI_BASE = 96.0;
// A floor for the computed line height, so that a line height setting of 0 still moves each line
// below the one before.
constexpr double MIN_BOOK_LINE_HEIGHT = 4.0;
constexpr double BLANK_LINE_ADVANCE = 0.7;  // of a line height, between paragraphs
// Added once, above the first element of the screenplay sample.
constexpr double SCREENPLAY_TOP_GAP = 10.0;

// Placeholder prose of our own, with tab indents and every emphasis marker the parser knows.
const QString BOOK_SAMPLE =
    QStringLiteral("The ferry left the harbour an hour before dawn, and Ilse stood at the rail with her collar up, "
                   "watching the lights of the town fold into the fog one after another.\n\n"
                   "\tShe had told no one she was going. The letter lay in her coat pocket, creased from a week of "
                   "reading, and she did not need to take it out to know what it said.\n\n"
                   "\t**Come before the thaw,** her brother had written, **or do not come at all.**\n\n"
                   "The deck was wet and nearly empty. A boy in a yellow oilskin coiled rope near the wheelhouse, "
                   "and an old man sat on a crate with a basket of eggs balanced on his knees as if it were the most "
                   "natural thing in the world to carry eggs across open water in the dark.\n\n"
                   "\tShe thought of the house on the island: the *crooked* chimney, the window that never quite "
                   "closed, the smell of tar and apples in the cellar. Twelve years. It seemed both far too long and "
                   "no time at all.\n\n"
                   "\"You are Halvor's sister,\" the old man said without looking up.\n\n"
                   "\t\"I am.\"\n\n"
                   "\t\"He said you would come.\" He turned an egg over in his fingers. \"He said you would not.\"\n\n"
                   "The fog thinned as the sun rose, and the island showed itself in pieces: a line of black rock, "
                   "a church spire, the long grey shed of the cannery where their father had worked every winter of "
                   "their childhood.\n\n"
                   "\tIlse counted the houses along the shore. __Seven__, as there had always been. The eighth, "
                   "the one at the end of the jetty, was gone; only its stone steps remained, going down into the "
                   "water.\n\n"
                   "\t\tShe did not let herself look for the gap where the boathouse had stood.\n\n"
                   "At the landing a woman in a red scarf was waiting with a handcart. She took the old man's "
                   "basket, nodded to the boy, and then looked at Ilse for a long moment without any expression at "
                   "all.\n\n"
                   "\t***You had better hurry,*** she said at last. \"He has been asking for you since Sunday.\"\n\n"
                   "The path up from the harbour was steeper than she remembered, or she was older than she "
                   "remembered being. Gulls wheeled over the cannery roof, crying the same three notes over and "
                   "over.\n\n"
                   "\tHalfway up she stopped to breathe and turned to look back. The ferry was already leaving, a "
                   "small white shape sliding into the grey, and for a moment she felt the old panic of being left "
                   "behind.\n\n"
                   "Then she picked up her bag and went on.\n\n"
                   "\tThe door of the house was open. Inside, someone had lit the stove, and the kitchen smelled of "
                   "coffee and wet wool. Her brother's boots stood by the mat, laced, as if he had only just taken "
                   "them off.\n\n"
                   "\"Halvor?\"\n\n"
                   "\tNo answer came, only the tick of the stove and, somewhere above, the creak of a floorboard "
                   "as a weight shifted from one foot to the other.\n\n"
                   "She set down the bag and climbed the stairs, one hand on the rail, counting the steps the way "
                   "she had as a child: *eleven, twelve, thirteen*, and the fourteenth that always groaned.");

// Character names and transitions stand here in mixed case because compose_element() turns them
// into capitals. Scene headings are drawn as written, with a number in front when the settings ask
// for it.
const QList<ScreenplaySampleLine> SCREENPLAY_SAMPLE{
    {ScreenplayElement::SceneHeading, QStringLiteral("EXT. HARBOUR - DAWN")},
    {ScreenplayElement::Action, QStringLiteral("Fog over black water. A small ferry noses away from the "
                                               "quay, its deck lights blurred to halos.")},
    {ScreenplayElement::Action, QStringLiteral("ILSE (40s), collar up, stands alone at the rail.")},
    {ScreenplayElement::Character, QStringLiteral("Old man")},
    {ScreenplayElement::Parenthetical, QStringLiteral("(not looking up)")},
    {ScreenplayElement::Dialogue, QStringLiteral("You're Halvor's sister. He said you would come. "
                                                 "He also said you wouldn't.")},
    {ScreenplayElement::Character, QStringLiteral("Ilse")},
    {ScreenplayElement::Dialogue, QStringLiteral("He was always good at being right twice.")},
    {ScreenplayElement::Transition, QStringLiteral("Cut to:")},
    {ScreenplayElement::SceneHeading, QStringLiteral("INT. HALVOR'S HOUSE - KITCHEN - DAY")},
    {ScreenplayElement::Action, QStringLiteral("The stove is lit. A pair of laced boots waits by the mat. "
                                               "Above, a floorboard creaks.")},
    {ScreenplayElement::Character, QStringLiteral("Ilse")},
    {ScreenplayElement::Parenthetical, QStringLiteral("(calling up)")},
    {ScreenplayElement::Dialogue, QStringLiteral("Halvor? I came before the thaw. Like you said.")},
    {ScreenplayElement::Action, QStringLiteral("Silence. Then footsteps, slow, crossing the ceiling "
                                               "toward the stairs.")},
    {ScreenplayElement::Transition, QStringLiteral("Fade out.")},
};

// The first entry of the book font table is the default; an empty table gives an empty name.
QString default_book_font()
{
    const QList<FontFamilyEntry>& entries = font_tables().BOOK_FONTS.entries();
    return entries.isEmpty() ? QString() : entries.first().family;
}

QString default_screenplay_font()
{
    // Courier Prime is preferred when the table has it, and named as well when the table is empty,
    // since first() needs at least one entry.
    const FontTable& table = font_tables().SCREENPLAY_FONTS;
    if (table.contains(QStringLiteral("Courier Prime")) || table.isEmpty())
        return QStringLiteral("Courier Prime");
    return table.entries().first().family;
}

// The stored codes -3, -4 and -5 mean centred, right and justified; every other value, 0 included,
// reads as left.
Qt::Alignment book_alignment(int align)
{
    switch (align) {
    case -3:
        return Qt::AlignHCenter;
    case -4:
        return Qt::AlignRight;
    case -5:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// A font of the display family in a variant, at the base font's size; the base font itself when
// the variant's family is missing.
QFont variant_font(const QFont& base, const std::optional<QString>& family, bool bold, bool italic)
{
    if (!family)
        return base;
    QFont font = base;
    font.setFamily(*family);
    // The style flags matter most when the family is only the regular one standing in for a
    // missing variant: they still ask Qt for a bold or slanted look.
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The sample text laid out once, as positioned glyphs: pages of one layout share their
// typography and size, and a repaint only places the glyphs again.
struct PreviewDrawing {
    // Both ends are in the composition's own coordinates; paint() moves them to the page.
    struct Underline {
        QLineF line;
        double thickness;
    };

    // Each run keeps its glyph positions relative to its text layout, and the offset beside it
    // says where that layout lies in the composition.
    QList<std::pair<QPointF, QGlyphRun>> runs;
    // Drawn apart from the glyphs: a glyph run's own underline lands elsewhere under a scaled
    // painter, as when the canvas is zoomed.
    QList<Underline> underlines;
    int words = 0;  // placed by the book sample

    // `underlined` holds (start, length) ranges of the layout's text.
    void add_line(const QTextLine& line, const QPointF& offset, const QList<std::pair<int, int>>& underlined = {})
    {
        // The line is cut at the borders of the underlined ranges, which must be sorted and must
        // not overlap. With a line over characters 10 to 30 and a range (25, 10), 10 to 25 is
        // added plain and 25 to 30 underlined; the next line, starting at 30, clamps the same
        // range to 30 to 35. A range that misses the line shrinks to nothing.
        int from = line.textStart();
        const int end = line.textStart() + line.textLength();
        for (const auto& [start, length] : underlined) {
            const int a = std::clamp(start, from, end);
            const int b = std::clamp(start + length, a, end);
            add_runs(line, from, a - from, false, offset);
            add_runs(line, a, b - a, true, offset);
            from = b;
        }
        add_runs(line, from, end - from, false, offset);
    }

    void add_runs(const QTextLine& line, int from, int length, bool underline, const QPointF& offset)
    {
        // add_line() passes empty stretches where a range misses the line or begins right at its
        // start.
        if (length <= 0)
            return;
        for (QGlyphRun run : line.glyphRuns(from, length)) {
            run.setUnderline(false);  // an underlined font marks its runs; the line is drawn below
            runs.append({offset, run});
            if (underline && !run.positions().isEmpty()) {
                const QRawFont font = run.rawFont();
                // Glyph positions lie on the baseline, so the font's underline position is added
                // to the first glyph's y.
                const double y = run.positions().first().y() + font.underlinePosition();
                const QRectF glyphs = run.boundingRect();
                // The stroke runs from the first glyph's origin to the right edge of the run's
                // bounds. It is at least 0.5 thick, so a font reporting 0.3 still shows a visible
                // line.
                underlines.append({QLineF(offset.x() + run.positions().first().x(), offset.y() + y,
                                          offset.x() + glyphs.right(), offset.y() + y),
                                   std::max(font.lineThickness(), 0.5)});
            }
        }
    }

    // Glyphs and underlines both take the colour of the painter's pen. The pen is left changed
    // when there are underlines, so the caller has to save and restore the painter.
    void paint(QPainter& painter, const QPointF& origin) const
    {
        for (const auto& [offset, run] : runs)
            painter.drawGlyphRun(origin + offset, run);
        // Read before the loop, which replaces the pen for each underline.
        const QColor color = painter.pen().color();
        for (const Underline& underline : underlines) {
            painter.setPen(QPen(color, underline.thickness));
            painter.drawLine(underline.line.translated(origin));
        }
    }
};

// Resolves the fonts and measures of the book settings on construction; compose() then lays the
// sample out without changing the composer. It keeps a reference to the settings, which must
// outlive it.
class BookPreviewComposer {
public:
    BookPreviewComposer(const BookPreviewSettings& settings, double dpi)
        : settings_(settings), font_(book_preview_font(settings, dpi)), metrics_(font_)
    {
        const QString display = settings.font.isEmpty() ? default_book_font() : settings.font;
        const auto family = [&](const QString& variant) {
            return preview_family_for(BOOK_FONT_CATEGORY, display, variant);
        };
        const std::optional<QString> regular = family(QStringLiteral("regular"));
        const std::optional<QString> bold = own_or(family, QStringLiteral("bold"), regular);
        const std::optional<QString> italic = own_or(family, QStringLiteral("italic"), regular);
        // A missing bold italic falls back to the bold family, which may itself already be the
        // regular one.
        const std::optional<QString> bold_italic = own_or(family, QStringLiteral("bold_italic"), bold);
        bold_ = variant_font(font_, bold, true, false);
        italic_ = variant_font(font_, italic, false, true);
        bold_italic_ = variant_font(font_, bold_italic, true, true);
        underline_ = variant_font(font_, regular, false, false);
        underline_.setUnderline(true);
        line_height_ = std::max(metrics_.lineSpacing() * settings.line_height, MIN_BOOK_LINE_HEIGHT);
        // One tab is as wide as the set number of spaces in the base font: 4 spaces of width 5
        // make 20.
        tab_width_ = metrics_.horizontalAdvance(u' ') * settings.tab_spaces;
    }

    // What tells two compositions apart besides the room: the fonts as registered now.
    QString font_key() const { return font_.key() + bold_.key() + italic_.key() + bold_italic_.key(); }

    // Goes through the sample line by line, each line being a paragraph, and carries the top of
    // the next line downwards until a paragraph finds no room.
    PreviewDrawing compose(const QRectF& inner) const
    {
        PreviewDrawing drawing;
        double top = inner.top();  // of the next line; its baseline lies one ascent lower
        for (const QString& line : BOOK_SAMPLE.split(u'\n')) {
            if (line.trimmed().isEmpty()) {
                // With a line height of 20 a blank line moves the text down by 14. Whether
                // anything still fits is left to the next paragraph's check.
                top += BLANK_LINE_ADVANCE * line_height_;
                continue;
            }
            const auto [indent, rest] = split_indent(line);
            // A paragraph cut off at the bottom still returns a top; the next paragraph then has
            // no room and ends the composition.
            const std::optional<double> below = compose_paragraph(drawing, inner, top, indent, rest);
            if (!below)
                break;
            top = *below;
        }
        return drawing;
    }

private:
    template <typename Family>
    static std::optional<QString> own_or(const Family& family, const QString& variant,
                                         const std::optional<QString>& fallback)
    {
        // preview_family_for answers the regular family for a missing variant; a variant of
        // its own differs from it.
        const std::optional<QString> own = family(variant);
        return own && own != family(QStringLiteral("regular")) ? own : fallback;
    }

    // The indentation in tab widths (a tab or a run of four spaces each) and the text after it.
    std::pair<double, QString> split_indent(const QString& line) const
    {
        // Two leading tabs, or one tab and four spaces, count as two tab widths. Fewer than four
        // spaces left over stay in the text and are laid out as ordinary characters.
        int tabs = 0;
        qsizetype at = 0;
        while (at < line.size()) {
            if (line.at(at) == u'\t') {
                ++tabs;
                ++at;
            } else if (line.mid(at, 4) == QLatin1String("    ")) {
                ++tabs;
                at += 4;
            } else {
                break;
            }
        }
        return {tabs * tab_width_, line.mid(at)};
    }

    QFont font_for(PreviewEmphasis emphasis) const
    {
        switch (emphasis) {
        case PreviewEmphasis::Bold:
            return bold_;
        case PreviewEmphasis::Italic:
            return italic_;
        case PreviewEmphasis::BoldItalic:
            return bold_italic_;
        case PreviewEmphasis::Underline:
            return underline_;
        case PreviewEmphasis::Plain:
            break;
        }
        // Plain text uses the base font. compose_paragraph() sets no format for plain runs, so for
        // them this font comes from the layout itself.
        return font_;
    }

    // Lays out and draws one paragraph from `top`; the top of the line below it, or none when not
    // one line fitted.
    std::optional<double> compose_paragraph(PreviewDrawing& drawing, const QRectF& inner, double top, double indent,
                                            const QString& text) const
    {
        QString plain;
        QList<QTextLayout::FormatRange> formats;
        QList<std::pair<int, int>> underlined;
        for (const EmphasisRun& run : parse_preview_emphasis(text)) {
            // Formats refer to the text without its markers: "a **b** c" becomes "a b c" with a
            // bold range starting at 2, one character long. The start is the length of the text so
            // far, so the run's text may be appended only after its ranges are noted.
            if (run.emphasis != PreviewEmphasis::Plain) {
                QTextCharFormat format;
                format.setFont(font_for(run.emphasis));
                formats.append({int(plain.size()), int(run.text.size()), format});
            }
            if (run.emphasis == PreviewEmphasis::Underline)
                underlined.append({int(plain.size()), int(run.text.size())});
            plain += run.text;
        }
        QTextLayout layout(plain, font_);
        QTextOption option(book_alignment(settings_.align));
        option.setWrapMode(QTextOption::WordWrap);
        // A setting of 0 tab spaces would give a tab stop distance of 0, so it is kept at 1 or
        // more.
        option.setTabStopDistance(std::max(tab_width_, 1.0));
        layout.setTextOption(option);
        layout.setFormats(formats);
        // The indent narrows the whole paragraph and shifts all its lines, not only the first. The
        // floor of 1 keeps the width positive when the indent exceeds the room.
        const double width = std::max(inner.width() - indent, 1.0);
        int placed = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            const double line_top = top + placed * line_height_;
            // The full line height has to fit. With a height of 20, a top of 90 and a bottom at
            // 130, lines at 90 and 110 are placed and the one at 130 is not. The line created for
            // the failed try stays in the layout but is never drawn.
            if (line_top + line_height_ > inner.bottom())
                break;
            // Setting the width is what makes Qt fill the line, so it has to come before the
            // ascent and the text range are read.
            line.setLineWidth(width);
            // Lines stand one line height apart, baselines one ascent below their tops.
            line.setPosition(QPointF(0.0, line_top + metrics_.ascent() - line.ascent()));
            // Only lines that found room are counted, so the total is what the page shows and not
            // the length of the sample.
            drawing.words += count_words(QStringView(plain).mid(line.textStart(), line.textLength()));
            ++placed;
        }
        layout.endLayout();
        // Tells compose() that the room is used up.
        if (placed == 0)
            return std::nullopt;
        // Glyphs are taken once the layout is finished. The line positions already hold the
        // vertical place, so the offset is horizontal only.
        for (int i = 0; i < placed; ++i)
            drawing.add_line(layout.lineAt(i), QPointF(inner.left() + indent, 0.0), underlined);
        return top + placed * line_height_;
    }

    const BookPreviewSettings& settings_;
    // Must stay declared before the metrics, which are built from it in the constructor's
    // initialiser list.
    QFont font_;
    QFontMetricsF metrics_;
    QFont bold_, italic_, bold_italic_, underline_;
    double line_height_ = 0.0;
    double tab_width_ = 0.0;
};

// The screenplay counterpart of the book composer, working on a character grid: indents and the
// dialogue width are given in character widths, and the advances after elements in line heights.
// It too refers to settings that must outlive it.
class ScreenplayPreviewComposer {
public:
    ScreenplayPreviewComposer(const ScreenplayPreviewSettings& settings, double dpi)
        : settings_(settings), font_(screenplay_preview_font(settings, dpi)), metrics_(font_)
    {
        const QString display = settings.font.isEmpty() ? default_screenplay_font() : settings.font;
        const std::optional<QString> regular =
            preview_family_for(SCREENPLAY_FONT_CATEGORY, display, QStringLiteral("regular"));
        bold_family_ = preview_family_for(SCREENPLAY_FONT_CATEGORY, display, QStringLiteral("bold"));
        // Without a bold family the regular one is used, and bold_font() still sets the bold flag
        // on it.
        if (!bold_family_)
            bold_family_ = regular;
        // The width of a capital M is the unit of the grid.
        char_width_ = metrics_.horizontalAdvance(u'M');
        line_height_ = metrics_.lineSpacing() * settings.line_spacing;
    }

    // The same settings can resolve to other families once other fonts are registered, so the
    // fonts go into the cache key beside the settings.
    QString font_key() const { return font_.key() + bold_font().key(); }

    // Places the elements one after another, each returning the top for the next, and stops at the
    // first that has no room for one line.
    PreviewDrawing compose(const QRectF& inner) const
    {
        PreviewDrawing drawing;
        double top = inner.top() + SCREENPLAY_TOP_GAP;
        for (const ScreenplaySampleLine& line : screenplay_sample_lines(settings_)) {
            if (line.text.trimmed().isEmpty())
                continue;
            // This guards the first line of an element; wrapped elements repeat the test for their
            // further lines.
            if (top + line_height_ > inner.bottom())
                break;
            top = compose_element(drawing, inner, top, line);
        }
        return drawing;
    }

private:
    // Draws one element and returns the top of the next. The advances count the element's own
    // line: with a line height of 20 and an after_scene of 2, the next element starts 40 below the
    // heading.
    double compose_element(PreviewDrawing& drawing, const QRectF& inner, double top,
                           const ScreenplaySampleLine& line) const
    {
        // An indent of 15 with characters 10 wide puts the text 150 to the right of the room's
        // left edge.
        const auto at = [&](double indent) { return inner.left() + indent * char_width_; };
        switch (line.element) {
        case ScreenplayElement::SceneHeading: {
            QFont font = settings_.heading_bold ? bold_font() : font_;
            // The flag is set on a local copy; compose_line() reads it to decide whether to draw
            // an underline.
            font.setUnderline(settings_.heading_underline);
            compose_line(drawing, font, at(settings_.scene_indent), top, line.text);
            return top + line_height_ * settings_.after_scene;
        }
        case ScreenplayElement::Action:
            // Action text may use all the room right of its indent, while dialogue is held to a
            // column width of its own.
            return compose_wrapped(drawing, inner, at(settings_.action_indent),
                                   inner.width() - settings_.action_indent * char_width_, top, line.text,
                                   settings_.after_action);
        case ScreenplayElement::Character:
            compose_line(drawing, settings_.character_bold ? bold_font() : font_, at(settings_.character_indent), top,
                         line.text.toUpper());
            return top + line_height_ * settings_.after_character;
        case ScreenplayElement::Parenthetical:
            compose_line(drawing, font_, at(settings_.paren_indent), top, line.text);
            return top + line_height_ * settings_.after_paren;
        case ScreenplayElement::Dialogue:
            return compose_wrapped(drawing, inner, at(settings_.dialogue_indent),
                                   settings_.dialogue_width * char_width_, top, line.text, settings_.after_dialogue);
        case ScreenplayElement::Transition: {
            const QString text = line.text.toUpper();
            // Measured from the right, so that the text ends 1 short of the edge: in a room 400
            // wide starting at 0, a text 60 wide begins at 339.
            const double x = inner.left() + inner.width() - 1.0 - metrics_.horizontalAdvance(text);
            compose_line(drawing, font_, x, top, text);
            return top + line_height_;
        }
        }
        return top + line_height_;
    }

    // A bold copy of the base font, in the bold family when there is one. The size follows the
    // base font.
    QFont bold_font() const
    {
        QFont font = font_;
        if (bold_family_)
            font.setFamily(*bold_family_);
        font.setBold(true);
        return font;
    }

    // Sets one unwrapped line whose upper edge is at top. A text wider than the room runs past it,
    // and draw_page_preview() clips it there.
    static void compose_line(PreviewDrawing& drawing, const QFont& font, double x, double top, const QString& text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setNumColumns(int(text.size()));  // one line, however long
        line.setPosition(QPointF(0.0, top));
        layout.endLayout();
        QList<std::pair<int, int>> underlined;
        if (font.underline())
            underlined.append({0, int(text.size())});
        drawing.add_line(line, QPointF(x, 0.0), underlined);
    }

    // Wraps the text to `width` and places lines while they fit; the top after the last line plus
    // the element's extra advance.
    double compose_wrapped(PreviewDrawing& drawing, const QRectF& inner, double x, double width, double top,
                           const QString& text, double after) const
    {
        QTextLayout layout(text, font_);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        int placed = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            const double line_top = top + placed * line_height_;
            if (line_top + line_height_ > inner.bottom())
                break;
            // The floor keeps the width positive, for example when the action indent is larger
            // than the room.
            line.setLineWidth(std::max(width, 1.0));
            line.setPosition(QPointF(0.0, line_top));
            ++placed;
        }
        layout.endLayout();
        for (int i = 0; i < placed; ++i)
            drawing.add_line(layout.lineAt(i), QPointF(x, 0.0));
        // The last line is already in the count of placed lines, so only the rest of the advance
        // is added. Three lines of height 20 with an advance of 2 end at top + 60 + 20; an advance
        // of 1 adds nothing more.
        return top + placed * line_height_ + line_height_ * (after - 1.0);
    }

    const ScreenplayPreviewSettings& settings_;
    QFont font_;
    QFontMetricsF metrics_;
    std::optional<QString> bold_family_;
    double char_width_ = 0.0;
    double line_height_ = 0.0;
};

bool shows_book_text(const PageItem& page)
{
    return BODY_PAGE_TYPES.contains(page.page_type);
}

// The compositions in use, by typography and room; the pages of a layout share one.
QCache<QString, PreviewDrawing>& preview_drawings()
{
    // Entries are inserted at the default cost of 1, so up to 32 compositions are kept, and the
    // least recently used goes first.
    static QCache<QString, PreviewDrawing> CACHE(32);
    // Glyph runs hold font engines, which must go while the application still lives.
    [[maybe_unused]] static const bool emptied_at_exit = [] {
        // Registered once, on the first call, to run when the application object is destroyed; the
        // static cache itself would only be destroyed after that.
        qAddPostRoutine([] { CACHE.clear(); });
        return true;
    }();
    return CACHE;
}

// The composition of these settings in a room of this size, made at most once while it is in use.
template <typename Composer, typename Settings>
const PreviewDrawing& cached_drawing(const Composer& composer, const Settings& settings, double dpi, const QSizeF& room)
{
    // The composer is built for every look-up because its fonts are part of the key, but the
    // costly layout runs only on a miss. The returned reference belongs to the cache and holds
    // until a later insertion pushes the entry out, so it should be used at once and not stored.
    QCache<QString, PreviewDrawing>& cache = preview_drawings();
    const QString key = QString::fromStdString(dumps(settings.to_dict())) + composer.font_key()
                        + QStringLiteral("|%1|%2|%3").arg(dpi).arg(room.width()).arg(room.height());
    if (const PreviewDrawing* drawing = cache.object(key))
        return *drawing;
    // Composed from the origin and not from the page's margins, so pages with equally large rooms
    // can share it wherever the room lies.
    auto* drawing = new PreviewDrawing(composer.compose(QRectF(QPointF(), room)));
    // The cache takes ownership here. A cost of 1 is within its limit, so the new entry is not
    // thrown out at once and can be returned.
    cache.insert(key, drawing);
    return *drawing;
}

// A page of 600 by 800 with margins of 50 leaves 500 by 700. Margins larger than the page give a
// negative size, which the callers have to test for.
QRectF inner_rect(const PageItem& page)
{
    return page.rect().adjusted(page.margins.left, page.margins.top, -page.margins.right, -page.margins.bottom);
}

}  // namespace

ordered_json BookPreviewSettings::to_dict() const
{
    // These keys must match the ones from_dict() reads. The colour is included too, so books that
    // differ only in colour have separate cache entries.
    return {{"font", font},   {"size", size},   {"line_height", line_height},
            {"align", align}, {"color", color}, {"tab_spaces", tab_spaces}};
}

BookPreviewSettings BookPreviewSettings::from_dict(const ordered_json& d)
{
    BookPreviewSettings book;
    // The font falls back to the first entry of the font table, and the other fields to the values
    // a new settings object starts with.
    book.font = json_string(d, "font", default_book_font());
    book.size = json_double(d, "size", book.size);
    book.line_height = json_double(d, "line_height", book.line_height);
    book.align = int(json_int(d, "align", book.align));
    book.color = json_string(d, "color", book.color);
    book.tab_spaces = int(json_int(d, "tab_spaces", book.tab_spaces));
    return book;
}

ordered_json ScreenplayPreviewSettings::to_dict() const
{
    // cached_drawing() builds its key from this, so a new setting that alters the drawing has to
    // be added here; otherwise pages would go on showing the composition made before it changed.
    return {{"font", font},
            {"size", size},
            {"heading_bold", heading_bold},
            {"heading_underline", heading_underline},
            {"numbered", numbered},
            {"number_suffix", number_suffix},
            {"number_gap", number_gap},
            {"line_spacing", line_spacing},
            {"character_bold", character_bold},
            {"scene_indent", scene_indent},
            {"action_indent", action_indent},
            {"character_indent", character_indent},
            {"paren_indent", paren_indent},
            {"dialogue_indent", dialogue_indent},
            {"dialogue_width", dialogue_width},
            {"after_scene", after_scene},
            {"after_action", after_action},
            {"after_character", after_character},
            {"after_paren", after_paren},
            {"after_dialogue", after_dialogue},
            {"transition_right_margin", transition_right_margin},
            {"text_color", text_color}};
}

ScreenplayPreviewSettings ScreenplayPreviewSettings::from_dict(const ordered_json& d)
{
    ScreenplayPreviewSettings s;
    // As with the book, the font default depends on the font table, and the remaining defaults
    // come from the object itself.
    s.font = json_string(d, "font", default_screenplay_font());
    s.size = json_double(d, "size", s.size);
    s.heading_bold = json_truthy(d, "heading_bold", s.heading_bold);
    s.heading_underline = json_truthy(d, "heading_underline", s.heading_underline);
    s.numbered = json_truthy(d, "numbered", s.numbered);
    s.number_suffix = json_string(d, "number_suffix", s.number_suffix);
    s.number_gap = int(json_int(d, "number_gap", s.number_gap));
    s.line_spacing = json_double(d, "line_spacing", s.line_spacing);
    s.character_bold = json_truthy(d, "character_bold", s.character_bold);
    s.scene_indent = json_double(d, "scene_indent", s.scene_indent);
    s.action_indent = json_double(d, "action_indent", s.action_indent);
    s.character_indent = json_double(d, "character_indent", s.character_indent);
    s.paren_indent = json_double(d, "paren_indent", s.paren_indent);
    s.dialogue_indent = json_double(d, "dialogue_indent", s.dialogue_indent);
    s.dialogue_width = json_double(d, "dialogue_width", s.dialogue_width);
    s.after_scene = json_double(d, "after_scene", s.after_scene);
    s.after_action = json_double(d, "after_action", s.after_action);
    s.after_character = json_double(d, "after_character", s.after_character);
    s.after_paren = json_double(d, "after_paren", s.after_paren);
    s.after_dialogue = json_double(d, "after_dialogue", s.after_dialogue);
    s.transition_right_margin = json_double(d, "transition_right_margin", s.transition_right_margin);
    s.text_color = json_string(d, "text_color", s.text_color);
    return s;
}

// Only the section of the current mode is written. After storing in book mode and reading back,
// the screenplay settings are at their defaults again. Any other mode writes its name alone.
ordered_json PagePreviewSettings::to_dict() const
{
    ordered_json d{{"mode", mode}};
    if (mode == PREVIEW_MODE_BOOK)
        d["book"] = book.to_dict();
    else if (mode == PREVIEW_MODE_SCREENPLAY)
        d["screenplay"] = screenplay.to_dict();
    return d;
}

PagePreviewSettings PagePreviewSettings::from_dict(const ordered_json& d)
{
    PagePreviewSettings settings;
    settings.mode = json_string(d, "mode", settings.mode);
    settings.book = BookPreviewSettings::from_dict(json_object(d, "book"));
    settings.screenplay = ScreenplayPreviewSettings::from_dict(json_object(d, "screenplay"));
    return settings;
}

QFont book_preview_font(const BookPreviewSettings& settings, double dpi)
{
    QFont font;
    const QString display = settings.font.isEmpty() ? default_book_font() : settings.font;
    if (const std::optional<QString> family = preview_family_for(BOOK_FONT_CATEGORY, display))
        font.setFamily(*family);
    // Scales with the page's resolution and stays at 1 point or more, because Qt refuses point
    // sizes of 0 and below.
    font.setPointSizeF(std::max(settings.size * dpi / BOOK_DPI_BASE, 1.0));
    return font;
}

QFont screenplay_preview_font(const ScreenplayPreviewSettings& settings, double dpi)
{
    QFont font;
    const QString display = settings.font.isEmpty() ? default_screenplay_font() : settings.font;
    // When no family is found the font keeps the application's default family, and the size is
    // still applied.
    if (const std::optional<QString> family = preview_family_for(SCREENPLAY_FONT_CATEGORY, display))
        font.setFamily(*family);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setPointSizeF(std::max(settings.size * dpi / SCREENPLAY_DPI_BASE, 1.0));
    return font;
}

// Splits a line into runs and drops the markers: "**Come** now" gives a bold "Come" and a plain "
// now". A marker without a closing partner stays in the text as plain characters.
QList<EmphasisRun> parse_preview_emphasis(const QString& line)
{
    struct Marker {
        QLatin1String text;
        PreviewEmphasis emphasis;
    };
    // Tried in this order at each position: the longest asterisk run first.
    static const Marker MARKERS[] = {{QLatin1String("***"), PreviewEmphasis::BoldItalic},
                                     {QLatin1String("**"), PreviewEmphasis::Bold},
                                     {QLatin1String("__"), PreviewEmphasis::Underline},
                                     {QLatin1String("*"), PreviewEmphasis::Italic}};
    QList<EmphasisRun> runs;
    const auto append = [&runs](const QString& text, PreviewEmphasis emphasis) {
        // A pair with nothing between, as in "****", is consumed without leaving a run.
        if (text.isEmpty())
            return;
        // Plain text arrives one character at a time, and joining equal neighbours turns it back
        // into one run.
        if (!runs.isEmpty() && runs.last().emphasis == emphasis)
            runs.last().text += text;
        else
            runs.append({text, emphasis});
    };
    qsizetype at = 0;
    while (at < line.size()) {
        bool matched = false;
        for (const Marker& marker : MARKERS) {
            if (!QStringView(line).mid(at).startsWith(marker.text))
                continue;
            const qsizetype open_end = at + marker.text.size();
            const qsizetype close = line.indexOf(marker.text, open_end);
            if (close < 0)
                continue;
            // The text between the markers is taken as it stands and not searched again, so "**a
            // *b* c**" is one bold run that shows the inner asterisks.
            append(line.mid(open_end, close - open_end), marker.emphasis);
            at = close + marker.text.size();
            matched = true;
            break;
        }
        if (!matched) {
            append(QString(line.at(at)), PreviewEmphasis::Plain);
            ++at;
        }
    }
    return runs;
}

QList<ScreenplaySampleLine> screenplay_sample_lines(const ScreenplayPreviewSettings& settings)
{
    // Works on a copy, so the shared sample stays without numbers.
    QList<ScreenplaySampleLine> lines = SCREENPLAY_SAMPLE;
    int number = 0;
    for (ScreenplaySampleLine& line : lines) {
        if (line.element != ScreenplayElement::SceneHeading || !settings.numbered)
            continue;
        // With the suffix "." and a gap of 2, the first heading becomes "1.  EXT. HARBOUR - DAWN".
        // A negative gap counts as 0.
        line.text = QString::number(++number) + settings.number_suffix + QString(std::max(settings.number_gap, 0), u' ')
                    + line.text;
    }
    return lines;
}

std::optional<PagePreviewSettings> page_preview_settings(const PageItem& page)
{
    const LayoutManager* layouts = scene_layout_manager(page.scene());
    if (!layouts)
        return std::nullopt;
    // The first layout that references the page decides. If it has no preview settings the page
    // gets no preview, even when a later layout references the page as well.
    for (const LayoutRecord& layout : layouts->layouts) {
        if (!layout.references(page.name))
            continue;
        if (!layout.preview_settings)
            return std::nullopt;
        return PagePreviewSettings::from_dict(*layout.preview_settings);
    }
    return std::nullopt;
}

// Draws the preview into the given room and returns the words of book text placed there; it
// returns 0 for a screenplay and whenever nothing is drawn.
int draw_page_preview(QPainter& painter, const PageItem& page, const QRectF& inner)
{
    if (!shows_book_text(page) || inner.isEmpty())
        return 0;
    const std::optional<PagePreviewSettings> settings = page_preview_settings(page);
    if (!settings)
        return 0;
    const bool book = settings->mode == PREVIEW_MODE_BOOK;
    // Unknown modes must be turned away here, because the choices below treat everything that is
    // not a book as a screenplay.
    if (!book && settings->mode != PREVIEW_MODE_SCREENPLAY)
        return 0;
    // The composer is a temporary that refers to the settings above, but the drawing belongs to
    // the cache and so remains valid after the composer is gone.
    const PreviewDrawing& drawing =
        book ? cached_drawing(BookPreviewComposer(settings->book, page.dpi), settings->book, page.dpi, inner.size())
             : cached_drawing(ScreenplayPreviewComposer(settings->screenplay, page.dpi), settings->screenplay, page.dpi,
                              inner.size());
    painter.save();
    // Intersecting keeps whatever clip the painter already had, and cuts off screenplay lines that
    // are wider than the room.
    painter.setClipRect(inner, Qt::IntersectClip);
    painter.setPen(QColor(book ? settings->book.color : settings->screenplay.text_color));
    drawing.paint(painter, inner.topLeft());
    painter.restore();
    return drawing.words;
}

PageContentOverlay::PageContentOverlay(PageItem& page) : page_(&page)
{
    setZValue(OVERLAY_Z);
    setFlag(ItemIsSelectable, false);
    setFlag(ItemIsMovable, false);
    setFlag(ItemIsFocusable, false);
    setAcceptHoverEvents(false);
    // Without mouse buttons or hover events the overlay lets clicks through to the items beneath
    // it.
    setAcceptedMouseButtons(Qt::NoButton);
    _sync_with_page();
}

PageContentOverlay::~PageContentOverlay()
{
    // The scene may delete the overlay before its page.
    if (page_ && page_->content_overlay_ == this)
        page_->content_overlay_ = nullptr;
}

// To be called with the page's own item changes, after they have taken effect. A change of scene
// replaces the overlay; moves, transforms and visibility are copied to the existing one.
void PageContentOverlay::follow_page(PageItem& page, GraphicsItemChange change)
{
    switch (change) {
    case ItemSceneHasChanged:
        delete page.content_overlay_;  // clears the page's pointer
        // A page taken out of its scene is left without an overlay; one that enters a scene gets a
        // new one there.
        if (QGraphicsScene* scene = page.scene()) {
            page.content_overlay_ = new PageContentOverlay(page);
            scene->addItem(page.content_overlay_);
        }
        break;
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemVisibleHasChanged:
        // Such changes can also arrive while the page is in no scene and has no overlay.
        if (page.content_overlay_)
            page.content_overlay_->_sync_with_page();
        break;
    default:
        break;
    }
}

void PageContentOverlay::_sync_with_page()
{
    if (rect_ != page_->rect()) {
        // Qt needs this call before an item's geometry changes, or the scene's index would keep
        // the old bounds.
        prepareGeometryChange();
        rect_ = page_->rect();
    }
    // The overlay is placed beside the page in the scene and not as its child, so position,
    // transform and visibility all have to be copied.
    setPos(page_->pos());
    if (transform() != page_->transform())
        setTransform(page_->transform());
    setVisible(page_->isVisible());
    update();
}

void PageContentOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The page's rectangle can be used unchanged, because the overlay has the same position and
    // transform and thus the same local coordinates.
    const QRectF inner = inner_rect(*page_);
    if (inner.width() <= 0.0 || inner.height() <= 0.0)
        return;
    last_rendered_word_count_ = draw_page_preview(*painter, *page_, inner);
}
