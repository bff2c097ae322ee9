/*
 * Turns a scene's stored HTML into the list of page blocks that a designed book or screenplay is
 * laid out from. SceneBodyRenderer drives the work: it cleans the text, resolves frame references,
 * and then either draws boxes, pictures and inserts for a book page or dresses each paragraph as a
 * screenplay element. The free functions do the single steps on plain strings, so a block stays an
 * HTML fragment from start to end. Frames that belong to the scene body are added last, spread
 * between the finished blocks. Scene numbering and the pending drop cap are state carried from
 * scene to scene, so scenes have to be rendered in reading order.
 */
#include "designed_book/scene_bodies.h"

#include "designed_book/drop_caps.h"
#include "designed_book/scene_references.h"
#include "model/project.h"
#include "platform/guarded.h"
#include "platform/html_escape.h"
#include "platform/rounding.h"
#include "publishing/html_tags.h"
#include "publishing/publish_inserts.h"
#include "publishing/publishable_story.h"
#include "publishing/scene_html_passes.h"
#include "publishing/scene_markup.h"
#include "publishing/writer_figures.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Both ways of wrapping the writer's text in drawn_book_text pass this name, so the text gets the
// same scope whichever one runs.
const QString TYPED_CONTENT_SCOPE = QStringLiteral("db-content");

// The captured name may hold neither blanks nor "]", so "[frame:Map]" is a reference while
// "[frame:Old Map]" stays in the text as written.
const QRegularExpression FRAME_REFERENCE(QStringLiteral(R"re(\[frame:([^\]\s]+)\])re"));
// Matches a paragraph with nothing but white space between its tags; one that holds "&nbsp;" does
// not match and survives as a deliberate empty line.
const QRegularExpression BLANK_PARAGRAPH(QStringLiteral(R"re(<p\b[^>]*>\s*</p\s*>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
// The leading blank keeps names such as data-style from matching, and is removed together with the
// attribute. A double-quoted value lands in group 1, a single-quoted one in group 2.
const QRegularExpression STYLE_ATTRIBUTE(QStringLiteral(R"re(\sstyle\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                         QRegularExpression::CaseInsensitiveOption);
// Unlike the style pattern this also accepts an unquoted value, so class=note counts as a class.
const QRegularExpression CLASS_ATTRIBUTE(QStringLiteral(R"re(\sclass\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))re"),
                                         QRegularExpression::CaseInsensitiveOption);
// Takes the closing semicolon along, so removing the declaration leaves no stray separator behind.
const QRegularExpression MARGIN_LEFT(QStringLiteral(R"re(margin-left\s*:[^;]*;?)re"),
                                     QRegularExpression::CaseInsensitiveOption);
// The lookahead refuses a further digit or a decimal point: "margin-left:0px" matches,
// "margin-left:0.5em" does not.
const QRegularExpression MARGIN_LEFT_ZERO(QStringLiteral(R"re(margin-left\s*:\s*0(?![\d.]))re"),
                                          QRegularExpression::CaseInsensitiveOption);

// Written by with_action_paragraphs_marked and later searched for as plain text by
// screenplay_paragraph, so the spelling, quotes included, has to be the same in both places.
const QString ACTION_CLASS = QStringLiteral("class=\"sp-action\"");

// The opening tag's style value, empty without one.
QString tag_style(const QString& tag)
{
    const QRegularExpressionMatch match = STYLE_ATTRIBUTE.match(tag);
    // Group 1 is empty for a single-quoted value, and reading group 2 then gives that value. An
    // empty double-quoted style ends up as an empty string as well.
    return match.hasMatch() ? (match.capturedLength(1) ? match.captured(1) : match.captured(2)) : QString();
}

// Takes the tag by value and edits that copy, so the caller's string stays as it was. A repeated
// attribute is removed at each place it occurs.
QString without_attribute(QString tag, const QRegularExpression& attribute) { return tag.remove(attribute); }

// The tag with `attributes` written before its closing ">" (or "/>").
QString with_attributes(const QString& tag, const QString& attributes)
{
    // Expects a complete tag that ends in ">". For "<p>" the attributes go in at index 2; for
    // "<br/>" the step back over the slash puts them at index 3.
    qsizetype end = tag.size() - 1;
    if (end > 0 && tag.at(end - 1) == u'/')
        --end;
    return tag.left(end) + attributes + tag.mid(end);
}

// Drops the old style attribute before writing the new one, because a browser ignores the second
// of two attributes with the same name. Escaping the quotes keeps the value inside its attribute.
QString with_style(const QString& tag, const QString& style)
{
    return with_attributes(without_attribute(tag, STYLE_ATTRIBUTE),
                           QStringLiteral(" style=\"%1\"").arg(html_escape(style, HtmlEscapeMode::Quotes)));
}

// A class the tag already has wins and the new name is not added to it. That also keeps a
// paragraph marked as action earlier from getting a second class attribute.
QString with_class_if_missing(const QString& tag, const QString& name)
{
    return CLASS_ATTRIBUTE.match(tag).hasMatch() ? tag
                                                 : with_attributes(tag, QStringLiteral(" class=\"%1\"").arg(name));
}

QString three_decimals(double value) { return fixed_decimals(value, 3); }

bool starts_with_paragraph(QStringView block) { return block.trimmed().startsWith(u"<p", Qt::CaseInsensitive); }

// Upper case in the sense of a title: some letter has a case and none is lower case.
bool is_all_capitals(const QString& text)
{
    bool cased = false;
    for (const QChar c : text) {
        if (c.isLower())
            return false;
        cased = cased || c.isUpper();
    }
    return cased;
}

// Accepts capitals of up to 40 characters that contain "TO:" anywhere, or that are exactly one of
// the three fades with an optional period. "SMASH CUT TO:" passes; "Cut to:" fails on its
// lower-case letters.
bool is_transition(const QString& text)
{
    static const QRegularExpression FADE(QStringLiteral(R"re(^(FADE IN|FADE OUT|FADE TO BLACK)\.?$)re"));
    if (!is_all_capitals(text) || text.isEmpty() || text.size() > 40)
        return false;
    return text.contains(QLatin1String("TO:")) || FADE.match(text).hasMatch();
}

// A cue is a short line of unaccented capitals with at most one bracketed note at its end, such as
// "ANNA (V.O.)". The ban on a final period keeps a line like "STOP." out, although the pattern
// itself would allow it.
bool is_character(const QString& text)
{
    static const QRegularExpression CUE(QStringLiteral(R"re(^[A-Z][A-Z0-9 .'\-]*(\([^()]*\))?$)re"));
    return is_all_capitals(text) && !text.isEmpty() && text.size() <= 40 && !text.endsWith(u'.')
           && CUE.match(text).hasMatch();
}

// Returns an empty string when neither option is set, which scene_heading uses to leave out the
// style attribute.
QString heading_span_style(const ScreenplayBodySettings& settings)
{
    QString style;
    if (settings.heading_bold)
        style += QStringLiteral("font-weight: bold;");
    if (settings.heading_underline)
        style += QStringLiteral("text-decoration: underline;");
    return style;
}

// The spacing is counted in lines and written in em. A missing, zero or negative value gives an
// empty string; otherwise the trailing blank lets callers append the next declaration directly.
QString spacing_after(const ScreenplayBodySettings& settings, const QString& kind)
{
    const double lines = settings.spacing.value(kind, 0);
    return lines > 0 ? QStringLiteral("margin-bottom: %1em; ").arg(three_decimals(lines)) : QString();
}

// Builds the heading from the plain text, so inline markup inside the paragraph is dropped. The
// closing tag is left to the caller. The number advances only when numbering is on, and that is
// how the caller later counts the headings.
QString scene_heading(const QString& tag, const QString& text, const ScreenplayBodySettings& settings, int& next_number)
{
    QString heading = text.toUpper();
    if (settings.numbered) {
        const QString gap = QStringLiteral("&nbsp;").repeated(std::max(0, settings.number_gap));
        // The gap is joined on after escaping, since escaping it would print the entity as text.
        // With next number 3, suffix "." and gap 2, "Int. Hall" becomes "3.&nbsp;&nbsp;INT. HALL".
        heading = html_escape(QString::number(next_number++) + settings.number_suffix) + gap + html_escape(heading);
    } else {
        heading = html_escape(heading);
    }
    const QString span_style = heading_span_style(settings);
    const QString span = span_style.isEmpty() ? QStringLiteral("<span>%1</span>").arg(heading)
                                              : QStringLiteral("<span style=\"%1\">%2</span>").arg(span_style, heading);
    QString indent = QStringLiteral("padding-left: 38px; ");
    // The heading's own indent is tried first, then the action indent, so headings line up with
    // the action text when just that one is set. With neither, the 38px default stays.
    for (const char* kind : {"scene", "action"})
        if (settings.indents.contains(QLatin1String(kind))) {
            indent =
                QStringLiteral("padding-left: %1ch; ").arg(three_decimals(settings.indents.value(QLatin1String(kind))));
            break;
        }
    const QString style = QStringLiteral("margin: 0; padding: 0; ") + indent
                          + spacing_after(settings, QStringLiteral("scene"))
                          + QStringLiteral("break-inside: avoid-page; break-after: avoid; page-break-after: avoid;");
    // Style and class are both removed first, so nothing the editor wrote on the paragraph can
    // compete with the heading's look.
    const QString opening = with_attributes(without_attribute(without_attribute(tag, STYLE_ATTRIBUTE), CLASS_ATTRIBUTE),
                                            QStringLiteral(" class=\"sp-scene\" style=\"%1\"").arg(style));
    return opening + span;
}

// Works like scene_heading: the paragraph's own style, class and inline markup are replaced, the
// text is escaped after upper-casing, and the caller adds the closing tag.
QString transition(const QString& tag, const QString& text, const ScreenplayBodySettings& settings)
{
    const QString style = QStringLiteral("margin: 0; padding: 0; text-align: %1; text-transform: uppercase; ")
                              .arg(settings.transition_align)
                          + spacing_after(settings, QStringLiteral("transition"))
                          + QStringLiteral("break-inside: avoid-page;");
    const QString opening = with_attributes(without_attribute(without_attribute(tag, STYLE_ATTRIBUTE), CLASS_ATTRIBUTE),
                                            QStringLiteral(" class=\"sp-transition\" style=\"%1\"").arg(style));
    return opening + html_escape(text.toUpper());
}

// Exchanges the zero margin that marks an action paragraph for the configured indent, or for 38px
// without one, the same default that scene headings use. A paragraph whose style was stripped
// earlier has no margin to exchange and gets a new declaration.
QString action_tag(const QString& tag, const ScreenplayBodySettings& settings)
{
    const QString margin =
        settings.indents.contains(QStringLiteral("action"))
            ? QStringLiteral("margin-left:%1ch").arg(three_decimals(settings.indents.value("action")))
            : QStringLiteral("margin-left:38px");
    QString style = tag_style(tag);
    static const QRegularExpression MARGIN_LEFT_VALUE(QStringLiteral(R"re(margin-left\s*:[^;]*)re"),
                                                      QRegularExpression::CaseInsensitiveOption);
    if (MARGIN_LEFT_VALUE.match(style).hasMatch())
        style.replace(MARGIN_LEFT_VALUE, margin);
    else
        style = style.trimmed().isEmpty() ? margin + u';' : style.trimmed() + QStringLiteral("; ") + margin + u';';
    const QString spacing = spacing_after(settings, QStringLiteral("action"));
    if (!spacing.isEmpty())
        style = style.trimmed() + u' ' + spacing.trimmed();
    return with_class_if_missing(with_style(tag, style), QStringLiteral("sp-action"));
}

// Dresses the elements that keep their inner markup: character, parenthetical and dialogue. The
// paragraph's own declarations stay in front and the settings are appended, so the settings win
// where both name the same property. With an indent of 10 and a width of 35, dialogue styled
// "margin-left: 5em; color: red" keeps the colour and gets a left margin of 10ch and a maximum
// width of 35ch.
QString dressed_tag(const QString& tag, const QString& kind, const ScreenplayBodySettings& settings)
{
    QString style = tag_style(tag);
    QString added;
    // A configured indent replaces the old margin even when it is 0, in which case the margin just
    // goes away. Without a configured indent the paragraph keeps the margin it came with.
    if (settings.indents.contains(kind)) {
        style.remove(MARGIN_LEFT);
        const double indent = settings.indents.value(kind);
        if (indent > 0)
            added += QStringLiteral("margin-left: %1ch; ").arg(three_decimals(indent));
    }
    added += spacing_after(settings, kind);
    const bool spoken = kind == QLatin1String("dialogue") || kind == QLatin1String("parenthetical");
    if (spoken && settings.dialogue_width > 0)
        added += QStringLiteral("max-width: %1ch; ").arg(three_decimals(settings.dialogue_width));
    if (kind == QLatin1String("character")) {
        if (settings.character_bold)
            added += QStringLiteral("font-weight: bold; ");
        added += QStringLiteral("text-transform: uppercase; break-after: avoid; page-break-after: avoid; ");
    } else if (kind == QLatin1String("parenthetical")) {
        added += QStringLiteral("font-style: italic; break-after: avoid; page-break-after: avoid; ");
    }
    style = style.trimmed();
    // Without this semicolon the first appended declaration would run into the last existing one,
    // and a browser would discard both.
    if (!style.isEmpty() && !style.endsWith(u';'))
        style += u';';
    style = (style + u' ' + added).trimmed();
    // When nothing is left to say, the style attribute is removed rather than written out empty.
    const QString dressed = style.isEmpty() ? without_attribute(tag, STYLE_ATTRIBUTE) : with_style(tag, style);
    return with_class_if_missing(dressed, QStringLiteral("sp-") + kind);
}

// One paragraph dressed by its element.
QString screenplay_paragraph(const QString& html, const HtmlParagraph& paragraph,
                             const ScreenplayBodySettings& settings, int& next_number)
{
    const QString tag = html.sliced(paragraph.start.begin, paragraph.start.end - paragraph.start.begin);
    const QString inner = paragraph.inner(html).toString();
    const QString closing = html.sliced(paragraph.end.begin, paragraph.end.end - paragraph.end.begin);
    // No-break spaces become ordinary blanks so that a paragraph made only of them counts as
    // empty, and so that the patterns for cues and transitions, which expect a plain blank, can
    // match.
    const QString text = html_plain_text(inner).replace(QChar(0xA0), u' ').trimmed();
    if (text.isEmpty())
        return tag + inner + closing;
    const QString upper = text.toUpper();
    // Headings are recognised by their first four characters in any case, before the other tests,
    // so "int. kitchen" is a heading even when it carries the action mark.
    if (upper.startsWith(QLatin1String("INT.")) || upper.startsWith(QLatin1String("EXT.")))
        return scene_heading(tag, text, settings, next_number) + closing;
    // Has to run before the character test, because "FADE OUT" also fits the pattern of a cue.
    if (is_transition(text))
        return transition(tag, text, settings) + closing;
    // An action paragraph shows itself either by the zero margin, if its style is still there, or
    // by the class that was set before the styles were stripped.
    if (MARGIN_LEFT_ZERO.match(tag_style(tag)).hasMatch() || tag.contains(ACTION_CLASS))
        return action_tag(tag, settings) + inner + closing;
    // Dialogue is the fallback: a paragraph that matched none of the earlier tests ends up here.
    const QString kind = text.startsWith(u'(') && text.endsWith(u')') ? QStringLiteral("parenthetical")
                         : is_character(text)                         ? QStringLiteral("character")
                                                                      : QStringLiteral("dialogue");
    return dressed_tag(tag, kind, settings) + inner + closing;
}

// Gives nothing for a missing key and also for a value of another type, such as the string "12",
// so each caller supplies its own default.
std::optional<double> content_number(const ordered_json& content, std::string_view key)
{
    const ordered_json* value = json_find(content, key);
    if (value && value->is_number())
        return value->get<double>();
    return std::nullopt;
}

// The colour as the user chose it when it is one; the house grey otherwise, so no text from the
// settings can reach the markup unchecked.
QString drop_cap_colour(const ordered_json& user)
{
    const QString colour = json_string(user, "Drop Caps Color", QStringLiteral("#555555")).trimmed();
    return QColor::isValidColorName(colour) ? colour : QStringLiteral("#555555");
}

double drop_cap_side_mm(const ordered_json& user, double content_width_mm, const ordered_json& content)
{
    const double scale = std::clamp(json_double(user, "Drop Caps Scale", 1.5), 0.5, 5.0);
    const double side = content_width_mm * scale * 10.0 / 100.0;
    const double line = content_number(content, "font_size_pt").value_or(12) / 72.0 * 25.4
                        * content_number(content, "line_height").value_or(1.5);
    // A line height of zero or less cannot serve as a divisor, so the unrounded side is used.
    if (line <= 0)
        return side;
    // At least one line, since a small scale could otherwise round to zero and give a letter
    // without size.
    return std::max(1.0, round_half_even(side / line)) * line;
}

// Where the paragraph's first letter stands after its opening tag, skipping tags, blanks and
// no-break spaces; -1 when the first visible character is no letter.
qsizetype first_letter_at(const QString& paragraph, qsizetype from)
{
    qsizetype at = from;
    while (at < paragraph.size()) {
        const QChar c = paragraph.at(at);
        if (c == u'<') {
            const std::optional<HtmlTag> tag = next_html_tag(paragraph, at);
            // The tag search may find a tag further on. A "<" that does not itself begin a tag is
            // visible text, and so no letter.
            if (!tag || tag->begin != at)
                return -1;
            at = tag->end;
        } else if (c.isSpace()) {
            ++at;
        } else if (QStringView(paragraph).sliced(at).startsWith(u"&nbsp;")) {
            at += 6;
        } else {
            // Digits, opening quotation marks and other entities such as "&quot;" all stop the
            // search here, so a paragraph that opens with speech in quotes reports no letter.
            return c.isLetter() ? at : -1;
        }
    }
    return -1;
}

// Cleans the stretch between the paragraph's opening tag and its first letter. Tags are kept
// because their closing partners come later in the paragraph; blanks would open a gap beside the
// drop cap. "&nbsp;<em> " becomes "<em>".
QString without_blanks_outside_tags(const QString& html)
{
    QString kept;
    qsizetype at = 0;
    while (const std::optional<HtmlTag> tag = next_html_tag(html, at)) {
        // simplified() first turns tabs, line breaks and no-break spaces into plain blanks, so
        // removing the one blank character afterwards catches them too.
        kept += html.sliced(at, tag->begin - at).remove(QStringLiteral("&nbsp;")).simplified().remove(u' ');
        kept += html.sliced(tag->begin, tag->end - tag->begin);
        at = tag->end;
    }
    return kept + html.sliced(at).remove(QStringLiteral("&nbsp;")).simplified().remove(u' ');
}

// The editor stores an action paragraph with a left margin of 0, which is its only mark: the
// margins go with the editor's typography, so the mark is kept as the action class first.
QString with_action_paragraphs_marked(const QString& html)
{
    return rewrite_tags(html, [&](const HtmlTag& tag) -> std::optional<QString> {
        if (!tag.opens(QLatin1StringView("p")))
            return std::nullopt;
        const QString written = html.sliced(tag.begin, tag.end - tag.begin);
        // A paragraph that already has a class is left as written, since a second class attribute
        // would be ignored.
        if (!MARGIN_LEFT_ZERO.match(tag_style(written)).hasMatch() || CLASS_ATTRIBUTE.match(written).hasMatch())
            return std::nullopt;
        return with_attributes(written, u' ' + ACTION_CLASS);
    });
}

// The blocks with a flow's boundaries spliced into the first paragraph (the first block when none
// is one).
QStringList with_boundaries(QStringList blocks, const QString& boundaries)
{
    // Beyond this point the list must hold at least one block, because a block is then picked by
    // index. with_body_frames deals with the empty list before it calls this.
    if (boundaries.isEmpty())
        return blocks;
    qsizetype target = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (starts_with_paragraph(blocks[i])) {
            target = i;
            break;
        }
    blocks[target] = _designed_inject_boundary_into_first_block(blocks[target], boundaries);
    return blocks;
}

// Aims frame i at the share i / (frames + 1) of the words and places it after the block in which
// that share falls. With counts 30, 30, 40 and two frames the targets are 33.3 and 66.7: the first
// falls in the second block and gives position 2, the second falls in the third block and gives 3,
// which is limited to 2. Both frames then stand before the last block.
QList<int> positions_by_words(const QList<int>& counts, int total, int frame_count)
{
    const int blocks = int(counts.size());
    QList<int> positions;
    int block = 0;
    int words_before = 0;
    for (int i = 1; i <= frame_count; ++i) {
        const double target = double(i) * total / (frame_count + 1);
        int position = blocks - 1;
        // The block index and word sum are not reset between frames. Targets grow with each frame,
        // so the search can go on where the last one stopped.
        while (block < blocks) {
            if (target <= words_before) {
                position = block;
                break;
            }
            if (target <= words_before + counts[block]) {
                position = block + 1;
                break;
            }
            words_before += counts[block];
            ++block;
        }
        // Keeps a frame from opening or closing the body. It needs two blocks or more, since with
        // one block the lower limit would exceed the upper one; the caller returns early in that
        // case.
        position = std::clamp(position, 1, blocks - 1);
        if (!positions.isEmpty())
            position = std::max(position, positions.last());
        positions.append(position);
    }
    return positions;
}

// Spreads the frames by block count when there are no words to weigh. Ten blocks and two frames
// give 3.33 and 6.67, hence positions 3 and 7. Like the other method it needs at least two blocks
// and returns positions that do not descend.
QList<int> positions_without_words(int blocks, int frame_count)
{
    QList<int> positions;
    for (int i = 1; i <= frame_count; ++i) {
        int position = std::clamp(round_half_even_int(double(i) * blocks / (frame_count + 1)), 1, blocks - 1);
        // Moves a frame on when its place is taken, until the last block is reached, where frames
        // may share a place: three frames in three blocks get 1, 2 and 2.
        if (!positions.isEmpty() && position <= positions.last())
            position = std::min(positions.last() + 1, blocks - 1);
        positions.append(position);
    }
    return positions;
}

}  // namespace

// Frames of other layouts are filed twice, by bare name and as "layout/name". A later frame takes
// over a bare name already in use, so the qualified form is the one that tells same-named frames
// of different layouts apart.
FrameNameIndex::FrameNameIndex(const ordered_json& master)
{
    for (const FrameDescription& frame : frame_descriptions(json_array(master, "master_layout_frames")))
        frames_.insert(frame.name, frame);
    for (const ordered_json& group : json_array(master, "other_frames")) {
        const QString layout = json_string(group, "layout_name");
        for (const FrameDescription& frame : frame_descriptions(json_array(group, "frames"))) {
            frames_.insert(frame.name, frame);
            if (!layout.isEmpty())
                frames_.insert(layout + u'/' + frame.name, frame);
        }
    }
}

// Tries the reference as written, then without the part before its first slash, so "Opening/Map"
// still finds a frame filed only as "Map". The pointer refers into the index and is good only as
// long as the index lives; null means no such frame.
const FrameDescription* FrameNameIndex::find(const QString& reference) const
{
    auto found = frames_.constFind(reference);
    if (found == frames_.constEnd() && reference.contains(u'/'))
        found = frames_.constFind(reference.section(u'/', 1).trimmed());
    return found == frames_.constEnd() ? nullptr : &found.value();
}

// Replaces each frame reference by the frame's markup. A frame is a block and may not stand inside
// a paragraph, so the paragraph is split around it: "<p>One [frame:Map] two</p>" becomes a
// paragraph with "One ", the frame, and a paragraph with " two". Both parts repeat the original
// opening tag and so keep its style and class.
QString _designed_process_inline_frame_refs(const QString& html, const FrameNameIndex& index,
                                            const FrameContext& context, const QString& context_id)
{
    if (html.isEmpty())
        return html;
    // Switching referenced frames off does not skip the work: each reference is then replaced by
    // nothing, as is one whose name is unknown, so that the marker does not get printed.
    const bool referenced = json_truthy(context.user, "Referenced Frames", true);
    const auto placeholder = [&](const QString& name) {
        const FrameDescription* frame = referenced ? index.find(name) : nullptr;
        return frame ? _designed_build_frame_div(*frame, context, context_id, 0) : QString();
    };
    QString out;
    if (find_text(html, u"[frame:") >= 0) {
        qsizetype copied = 0;
        qsizetype from = 0;
        while (const std::optional<HtmlParagraph> paragraph = next_html_paragraph(html, from)) {
            from = paragraph->end.end;
            const QStringView inner = paragraph->inner(html);
            // Skipped paragraphs are not lost: `copied` stays where it was, and the next split
            // paragraph or the final copy brings them over in one piece.
            if (find_text(inner, u"[frame:") < 0)
                continue;
            const QString tag = html.sliced(paragraph->start.begin, paragraph->start.end - paragraph->start.begin);
            const QString closing = html.sliced(paragraph->end.begin, paragraph->end.end - paragraph->end.begin);
            // Text that shows nothing is dropped, so a reference at the start or end of a
            // paragraph leaves no empty paragraph beside the frame.
            const auto piece = [&](QStringView text) {
                return html_shows_text(text) ? tag + text.toString() + closing : QString();
            };
            out += QStringView(html).sliced(copied, paragraph->start.begin - copied);
            qsizetype at = 0;
            QRegularExpressionMatchIterator it = FRAME_REFERENCE.globalMatch(inner);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                out += piece(inner.sliced(at, match.capturedStart() - at));
                out += placeholder(match.captured(1));
                at = match.capturedEnd();
            }
            out += piece(inner.sliced(at));
            copied = paragraph->end.end;
        }
        out += QStringView(html).sliced(copied);
        // What is left stands outside every paragraph.
        QString rest;
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = FRAME_REFERENCE.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            rest += QStringView(out).sliced(at, match.capturedStart() - at);
            rest += placeholder(match.captured(1));
            at = match.capturedEnd();
        }
        out = rest + QStringView(out).sliced(at).toString();
    } else {
        out = html;
    }
    if (out.contains(QLatin1String("[page:"), Qt::CaseInsensitive))
        out.remove(PAGE_REFERENCE);
    // Runs on text without any reference too, so this function also clears the blank paragraphs of
    // an ordinary scene.
    return out.remove(BLANK_PARAGRAPH);
}

// Without a renderer the insert markers are taken out. If processing throws, the failure is logged
// and the text comes back with its markers still in it, so one bad insert does not cost the scene.
QString _designed_process_inline_inserts(const QString& html, InsertRenderer* inserts)
{
    if (!html.contains(QLatin1String("[insert:"), Qt::CaseInsensitive))
        return html;
    try {
        return inserts ? process_inline_inserts(html, *inserts) : remove_insert_tokens(html);
    } catch (const std::exception& e) {
        qCWarning(lcDesignedDocuments, "Publisher: inline-inserts processing failed: %s", e.what());
    }
    return html;
}

// Each paragraph becomes a block, and so does whatever stands between two paragraphs, such as a
// heading or a figure. Pieces of pure white space are dropped; everything else is kept in order.
QStringList _designed_scene_paragraph_blocks(const QString& html)
{
    QStringList blocks;
    const auto keep = [&](QStringView piece) {
        if (!piece.trimmed().isEmpty())
            blocks.append(piece.toString());
    };
    qsizetype at = 0;
    while (const std::optional<HtmlParagraph> paragraph = next_html_paragraph(html, at)) {
        keep(QStringView(html).sliced(at, paragraph->start.begin - at));
        keep(QStringView(html).sliced(paragraph->start.begin, paragraph->end.end - paragraph->start.begin));
        at = paragraph->end.end;
    }
    keep(QStringView(html).sliced(at));
    return blocks;
}

// Tags count as blanks, so "<p>one</p><p>two</p>" is two words, not one. The result serves as a
// weight for placing frames, not as an exact count: a word with a tag in its middle counts twice.
int _designed_block_word_count(const QString& block)
{
    QString text;
    text.reserve(block.size());
    qsizetype at = 0;
    while (const std::optional<HtmlTag> tag = next_html_tag(block, at)) {
        text += QStringView(block).sliced(at, tag->begin - at);
        text += u' ';
        at = tag->end;
    }
    text += QStringView(block).sliced(at);
    // The ampersand comes last; decoded earlier, "&amp;lt;" would turn into "&lt;" and then
    // wrongly into "<".
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    int words = 0;
    bool in_word = false;
    for (const QChar c : std::as_const(text)) {
        const bool blank = c.isSpace();
        words += !blank && !in_word ? 1 : 0;
        in_word = !blank;
    }
    return words;
}

// A tab space counts as half an em, so the default of 4 gives an indent of 2em. Indents are
// applied while the HTML is still whole, before it is cut into blocks.
QStringList _designed_render_scene_body_book(const QString& html, const ordered_json& content, const ordered_json& user)
{
    const bool automatic = json_truthy(user, "Auto Tab", false);
    const double tab_em = content_number(content, "tab_width_spaces").value_or(4) * 0.5;
    return _designed_scene_paragraph_blocks(
        _apply_paragraph_indent(_strip_inline_font_styles(html), tab_em, automatic));
}

// Reads the element settings once for the whole scene. Missing keys leave the suffix and the
// alignment at the struct's own defaults.
ScreenplayBodySettings ScreenplayBodySettings::from_content(const ordered_json& content)
{
    ScreenplayBodySettings settings;
    settings.heading_bold = json_truthy(content, "heading_bold");
    settings.heading_underline = json_truthy(content, "heading_underline");
    settings.character_bold = json_truthy(content, "character_bold");
    settings.numbered = json_truthy(content, "numbered");
    if (const std::optional<QString> suffix = json_optional_string(content, "number_suffix"))
        settings.number_suffix = *suffix;
    settings.number_gap = int(json_int(content, "number_gap", 1));
    settings.dialogue_width = content_number(content, "dialogue_width").value_or(0);
    // Only an alignment reaches the style attribute.
    const QString align = json_string(content, "transition_align").trimmed().toLower();
    if (QStringList{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}.contains(align))
        settings.transition_align = align;
    for (const char* kind : {"scene", "action", "character", "parenthetical", "dialogue"}) {
        // Only numbers are stored, so the dressing functions can tell an indent that was never set
        // from one set to 0.
        if (const std::optional<double> indent = content_number(json_object(content, "indents"), kind))
            settings.indents.insert(QLatin1String(kind), *indent);
        if (const std::optional<double> lines = content_number(json_object(content, "spacing_after"), kind))
            settings.spacing.insert(QLatin1String(kind), *lines);
    }
    return settings;
}

// Walks the paragraphs inside each block and copies what stands between them. The running number
// is shared across the blocks, so they must be passed in reading order. A block that does not
// begin with a paragraph goes through unchanged.
QStringList _render_screenplay_paragraphs_core(const QStringList& blocks, const ScreenplayBodySettings& settings,
                                               int& next_number)
{
    QStringList rendered;
    rendered.reserve(blocks.size());
    for (const QString& block : blocks) {
        if (!starts_with_paragraph(block)) {
            rendered.append(block);
            continue;
        }
        QString out;
        qsizetype at = 0;
        while (const std::optional<HtmlParagraph> paragraph = next_html_paragraph(block, at)) {
            out += QStringView(block).sliced(at, paragraph->start.begin - at);
            const QString as_written =
                block.sliced(paragraph->start.begin, paragraph->end.end - paragraph->start.begin);
            try {
                out += screenplay_paragraph(block, *paragraph, settings, next_number);
            } catch (const std::exception& e) {
                qCWarning(lcDesignedDocuments)
                    << "Screenplay paragraph render error — leaving block unchanged" << e.what();
                // A paragraph that fails is output as written, and the rest of the scene is still
                // rendered.
                out += as_written;
            }
            at = paragraph->end.end;
        }
        rendered.append(out + QStringView(block).sliced(at).toString());
    }
    return rendered;
}

// The counter holds the last number used. With a counter of 4 and three numbered headings, the
// scene prints 5, 6 and 7, reports three headings and leaves the counter at 7. With numbering off
// it reports none and a counter of zero or more stays as it was.
ScreenplayBody _designed_render_scene_body_screenplay(const QString& html, const ordered_json& content,
                                                      int& scene_counter)
{
    int next_number = std::max(1, scene_counter + 1);
    const int first = next_number;
    const ScreenplayBodySettings settings = ScreenplayBodySettings::from_content(content);
    ScreenplayBody body;
    body.blocks = _render_screenplay_paragraphs_core(_designed_scene_paragraph_blocks(_strip_inline_font_styles(html)),
                                                     settings, next_number);
    body.scene_headings = next_number - first;
    scene_counter = next_number - 1;
    return body;
}

// Returns nothing when no cap can be set, and the caller then keeps the paragraph as it is. That
// happens when the block does not open with a paragraph tag, its first visible character is no
// letter, the design is unknown, or there is no picture for the letter.
std::optional<QString> _designed_apply_drop_cap_to_first_paragraph(const QString& paragraph, const ordered_json& user,
                                                                   double content_width_mm, const ordered_json& content,
                                                                   const QHash<QString, QString>& slugs)
{
    qsizetype tag_begin = 0;
    while (tag_begin < paragraph.size() && paragraph.at(tag_begin).isSpace())
        ++tag_begin;
    const std::optional<HtmlTag> tag = next_html_tag(paragraph, tag_begin);
    if (!tag || tag->begin != tag_begin || !tag->opens(QLatin1StringView("p")))
        return std::nullopt;
    const qsizetype letter_at = first_letter_at(paragraph, tag->end);
    if (letter_at < 0)
        return std::nullopt;
    const QString design = json_string(user, "Drop Caps Design", QStringLiteral("Serif"));
    const QString slug = slugs.value(design);
    if (slug.isEmpty())
        return std::nullopt;
    const QString letter = paragraph.at(letter_at).toUpper();
    QFile picture(drop_cap_picture_path(slug, letter.at(0)));
    if (!picture.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString colour = drop_cap_colour(user);
    const QString svg = recolour_drop_cap_svg(QString::fromUtf8(picture.readAll()), colour);
    const QString side = three_decimals(drop_cap_side_mm(user, content_width_mm, content));
    // The three values are filled in by one call on purpose: in a chain of calls, a percent sign
    // followed by a digit inside the SVG could be taken for a placeholder.
    const QString cap =
        QStringLiteral("<span class=\"dropcap\" style=\"float:left;display:block;width:%1mm;height:%1mm;"
                       "margin:0 1.5mm 0 0;padding:0;color:%2;line-height:1;"
                       "shape-outside:margin-box;\">%3</span>")
            .arg(side, colour, svg);
    // These declarations are written in front of the paragraph's own style yet win over its
    // ordinary ones because of !important. An indent would otherwise push the text or the cap out
    // of line.
    const QString reset =
        QStringLiteral("text-indent:0 !important;padding-left:0 !important;margin-left:0 !important;");
    const QString opening = paragraph.sliced(tag->begin, tag->end - tag->begin);
    const QString style = tag_style(opening);
    const QString new_opening = with_style(opening, reset + style);
    // The letter itself is left out of the text, since the picture now shows it; tags in front of
    // it stay, so "<em>Once" continues with "<em>nce".
    return paragraph.left(tag->begin) + new_opening + cap
           + without_blanks_outside_tags(paragraph.sliced(tag->end, letter_at - tag->end))
           + paragraph.mid(letter_at + 1);
}

QStringList _designed_interleave_scene_body_frames(const QStringList& blocks, const QStringList& frames)
{
    if (frames.isEmpty())
        return blocks;
    if (blocks.isEmpty())
        return frames;
    // A single block has no gap inside it, so the frames go before it. This also upholds the
    // two-block minimum of the position functions.
    if (blocks.size() == 1)
        return frames + blocks;
    QList<int> counts;
    int total = 0;
    for (const QString& block : blocks) {
        counts.append(_designed_block_word_count(block));
        total += counts.last();
    }
    // Blocks without a single word, such as a scene made of pictures, give no weights and are
    // spread by count instead.
    const QList<int> positions = total == 0 ? positions_without_words(int(blocks.size()), int(frames.size()))
                                            : positions_by_words(counts, total, int(frames.size()));
    QStringList out;
    qsizetype next_frame = 0;
    for (int block = 0; block < blocks.size(); ++block) {
        // Takes several frames in a row when they share a position. Because positions do not
        // descend and stay between 1 and the last block, this one pass places each frame, and the
        // body still begins with its own first block.
        while (next_frame < frames.size() && positions[next_frame] == block)
            out.append(frames[next_frame++]);
        out.append(blocks[block]);
    }
    return out;
}

// An empty name and the designer's placeholder value both mean the default style, and a style that
// fails to load is replaced by it after a warning. A failure to load the default on the last line
// is passed on to the caller.
Style _designed_styled_box_style(const ordered_json& user)
{
    QString name = json_string(user, "Styled Box Style").trimmed();
    if (name.isEmpty() || name == QLatin1String(DB_STYLE_DESIGNER_SENTINEL))
        name = QStringLiteral("default");
    try {
        return load_style(name);
    } catch (const std::exception& e) {
        qCWarning(lcDesignedDocuments) << "The styled-box style" << name
                                       << "could not be loaded; default is used:" << e.what();
    }
    return load_style(QStringLiteral("default"));
}

// A missing type counts as a book. Only the beginning is compared, without regard to case.
bool is_screenplay_content(const ordered_json& content)
{
    return json_string(content, "type", QStringLiteral("Book"))
        .startsWith(QLatin1String("screen"), Qt::CaseInsensitive);
}

// The screenplay flag is computed from content_ in the initialiser list. Members are initialised
// in the order the class declares them, so content_ has to stay declared ahead of screenplay_.
SceneBodyRenderer::SceneBodyRenderer(const ordered_json& master, DesignedRun& run, const FrameContext& frames,
                                     double content_width_mm, bool matter)
    : content_(json_object(json_object(master, "page"), "content")), run_(run), frames_(frames), references_(master),
      content_width_mm_(content_width_mm), matter_(matter), screenplay_(is_screenplay_content(content_))
{
    // Box and picture styles are used only on book pages, so a screenplay does not load them.
    if (screenplay_)
        return;
    boxes_ = render_styled_box_with_style(_designed_styled_box_style(run.user));
    const QString image_style = json_string(run.user, "Image Style").trimmed();
    image_record_ = json_object(load_style(image_style.isEmpty() ? QStringLiteral("default") : image_style), "image");
}

// Defined here rather than in the class because destroying the owned InsertRenderer needs its
// complete type.
SceneBodyRenderer::~SceneBodyRenderer() = default;

// Built on first use and then kept for later scenes. Without a project the result is null, which
// the insert step answers by removing the markers.
InsertRenderer* SceneBodyRenderer::inserts()
{
    if (!inserts_ && run_.project)
        inserts_ = std::make_unique<InsertRenderer>(*run_.project);
    return inserts_.get();
}

// Steps every body shares: the text, the writer's boxes (book pages), no inline typography, and
// the frame references resolved with the scene as context.
QString SceneBodyRenderer::referenced_text(const Scene& scene) const
{
    const SceneTextKind kind = screenplay_ ? SceneTextKind::Screenplay : SceneTextKind::Book;
    QString text = _clean_html_body(_get_publishable_scene_content(scene, kind));
    // Must come before the styles are stripped below, which would take the margin that marks an
    // action paragraph. Matter pages skip it because they are rendered as book text even in a
    // screenplay.
    if (screenplay_ && !matter_)
        text = with_action_paragraphs_marked(text);
    // If drawing a box throws, the assignment does not happen and the text goes on with its boxes
    // undrawn.
    if (!screenplay_ && SceneMarkup::of(text).tables)
        guarded(lcDesignedDocuments(), "Designed Book: styled-box drawing failed",
                [&] { text = convert_styled_boxes(text, boxes_); });
    return _designed_process_inline_frame_refs(_strip_inline_font_styles(text), references_, frames_, scene.id);
}

// Book pages: the writer's pictures as figures, the inserts drawn, the writer's own text scoped.
QString SceneBodyRenderer::drawn_book_text(const QString& text)
{
    const SceneMarkup markup = SceneMarkup::of(text);
    QString body = text;
    const char* figures_failure =
        matter_ ? "Designed Book (paratext): writer-image wrap failed" : "Designed Book: writer-image wrap failed";
    if (markup.pictures && !(matter_ && body.isEmpty()))
        guarded(lcDesignedDocuments(), figures_failure,
                [&] { body = wrap_writer_images_in_figures(body, image_record_); });
    // With neither tables nor tokens in the text, the whole body goes into one scope and the
    // insert step, with its renderer, is not needed.
    if (!markup.tables && !markup.tokens)
        return wrap_in_scope(body, TYPED_CONTENT_SCOPE);
    const QString drawn = _designed_process_inline_inserts(body, inserts());
    // Starts out as the drawn text, so a failure while scoping still returns a body with its
    // inserts in place.
    QString scoped = drawn;
    guarded(lcDesignedDocuments(),
            matter_ ? "Designed Book (paratext): inline-insert processing failed; continuing without it"
                    : "Designed Book: typed-content scope wrap failed",
            [&] { scoped = wrap_typed_content_for_scope(drawn, TYPED_CONTENT_SCOPE); });
    return scoped;
}

QStringList SceneBodyRenderer::with_body_frames(const QStringList& blocks, const Scene& scene,
                                                const QString& boundaries) const
{
    const QStringList frames = _designed_frame_htmls_for_trigger(frames_, SCENE_BODY, scene.id);
    // A scene without text still passes on its frames and boundaries; with no paragraph to carry
    // them, the boundaries become a block of their own after the frames.
    if (blocks.isEmpty())
        return boundaries.isEmpty() ? frames : frames + QStringList{boundaries};
    // Boundaries go in before the frames, while the first paragraph found is still the scene's own
    // and not one inside a frame.
    return _designed_interleave_scene_body_frames(with_boundaries(blocks, boundaries), frames);
}

QStringList SceneBodyRenderer::chapter_scene_blocks(const Scene& scene, bool& drop_cap_pending,
                                                    const QString& boundaries)
{
    const QString text = referenced_text(scene);
    // Advances the run's scene counter, so rendering a scene twice would move the numbers of later
    // ones. A pending drop cap is left untouched.
    if (screenplay_)
        return with_body_frames(_designed_render_scene_body_screenplay(text, content_, run_.scene_counter).blocks,
                                scene, boundaries);
    QStringList blocks = _designed_render_scene_body_book(drawn_book_text(text), content_, run_.user);
    // The cap is set before boundaries and frames are added, so that it meets the text's own first
    // paragraph with nothing placed in front of its first letter.
    if (drop_cap_pending && json_truthy(run_.user, "Drop Caps Enabled")) {
        for (QString& block : blocks) {
            if (!starts_with_paragraph(block))
                continue;
            if (std::optional<QString> capped = _designed_apply_drop_cap_to_first_paragraph(
                    block, run_.user, content_width_mm_, content_, run_.drop_cap_slugs))
                block = *capped;
            // The first paragraph uses up the chance whether or not it got a cap; a chapter that
            // opens with a quotation mark does not get one further down. A scene without
            // paragraphs leaves the flag set for the next scene.
            drop_cap_pending = false;
            break;
        }
    }
    return with_body_frames(blocks, scene, boundaries);
}

// Matter text is rendered the book way even in a screenplay, with no scene numbers, drop caps or
// boundaries. In a screenplay the step that draws pictures and inserts is left out.
QStringList SceneBodyRenderer::matter_scene_blocks(const Scene& scene)
{
    QString text = referenced_text(scene);
    if (!screenplay_)
        text = drawn_book_text(text);
    // Blank text gives no blocks, so the result consists of the scene's frames, if it has any.
    const QStringList blocks =
        text.trimmed().isEmpty() ? QStringList{} : _designed_render_scene_body_book(text, content_, run_.user);
    return with_body_frames(blocks, scene);
}
