/*
 * Turns the master settings and the publisher's user settings into one rich-text HTML page that
 * describes the book before it is published. _build_designed_book_summary_html() is the entry: it
 * reads the page and content objects, then appends cards in a fixed order, with a separate
 * typography route for screenplays. Settings are gathered as plain key and value texts, which
 * rows_table() escapes, while card() takes finished HTML. Lengths are stored in millimetres and
 * pass through summary_length() for display. Drop cap pictures are embedded in the page itself.
 */
#include "designed_book/designed_book_summary.h"

#include "designed_book/drop_caps.h"
#include "designer/frame_records.h"
#include "model/style_lookup.h"
#include "platform/html_escape.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// Stands for a missing value and is also tested for: with_suffix() compares against it to leave
// off the unit, so code that reports a missing value must use this constant and not a dash of its
// own.
const QString DASH = QStringLiteral("—");
const QString SUB_HEADING = QStringLiteral("<div style='font-size:10pt; font-weight:600; color:#285544; "
                                           "margin-top:8px;'>%1</div>");
// The order frames are listed in: as a book unfolds.
const QStringList TRIGGER_ORDER{"Book Start", "Act Start",   "Chapter Start", "Scene Start", "Scene Body",
                                "Scene End",  "Chapter End", "Act End",       "Book End"};
// The sample letter's size at scale 1.0; a scale of 1.5 gives 63.
constexpr double DROP_CAP_SAMPLE_PX = 42.0;

// The shortest text of a number: 1.5, 3, 0.25.
QString number_text(double value) { return QString::number(value, 'g', 12); }

// A stored value as text: texts as they are, numbers in their shortest form; "—" when missing.
QString value_text(const ordered_json& value)
{
    if (value.is_string())
        return to_qstring(value);
    // A JSON boolean does not count as a number, and whole numbers are read as doubles too, so 12
    // prints as "12" and 1.50 as "1.5".
    if (value.is_number())
        return number_text(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    return DASH;
}

QString value_text(const ordered_json& record, std::string_view key)
{
    const ordered_json* value = json_find(record, key);
    return value ? value_text(*value) : DASH;
}

// "{n}{suffix}", or "—" when missing.
QString with_suffix(const ordered_json& record, std::string_view key, const QString& suffix)
{
    const QString text = value_text(record, key);
    return text == DASH ? text : text + suffix;
}

QString plural(qint64 count, const QString& word)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(word, count == 1 ? QString() : QStringLiteral("s"));
}

using Rows = QList<std::pair<QString, QString>>;

// Escapes both columns itself, so rows must hold plain text; text escaped beforehand would show
// its entities to the reader.
QString rows_table(const Rows& rows)
{
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    for (const auto& [key, value] : rows)
        html += QStringLiteral("<tr><td style='color:#666; padding-right:14px;'>%1</td>"
                               "<td style='color:#222;'>%2</td></tr>")
                    .arg(html_escape(key), html_escape(value));
    return html + QStringLiteral("</table>");
}

// Two tables side by side: the first half (the larger one of an odd count) on the left.
QString two_columns(const QString& left, const QString& right)
{
    return QStringLiteral("<table cellspacing='0' cellpadding='0'><tr><td valign='top' style='padding-right:24px;'>"
                          "%1</td><td valign='top'>%2</td></tr></table>")
        .arg(left, right);
}

QString split_rows(const Rows& rows)
{
    if (rows.size() <= 4)
        return rows_table(rows);
    // Rounds up, so five rows split into three and two. Screenplay typography has eight rows, or
    // ten with scene numbering, and so splits into four and four or five and five.
    const qsizetype half = (rows.size() + 1) / 2;
    return two_columns(rows_table(rows.first(half)), rows_table(rows.mid(half)));
}

// Wraps finished HTML in a bordered box. The title is escaped here but the body goes in as it is,
// so escaping the values in it is the caller's task. A count of 0 is still shown as "(0)"; leaving
// the count out drops the brackets.
QString card(const QString& title, const QString& body, std::optional<qsizetype> count = std::nullopt)
{
    const QString counted = count ? QStringLiteral(" <span style='color:#888;'>(%1)</span>").arg(*count) : QString();
    // Filling the three places with one arg() call keeps a "%1" inside a title or body as plain
    // text; chained calls would treat it as another place to fill.
    return QStringLiteral("<table width='100%' cellspacing='0' cellpadding='16' border='1' "
                          "style='background-color:#fafafa; border-color:#e0e0e0; border-style:solid; "
                          "margin-bottom:10px;'><tr><td>"
                          "<div style='color:#285544; font-size:12pt; font-weight:600;'>%1%2</div>%3"
                          "</td></tr></table>")
        .arg(html_escape(title), counted, body);
}

// Brings the spellings of inch to "in" and passes other units through trimmed and in lower case,
// so " PT " becomes "pt". summary_length() relies on this form for its comparisons.
QString normal_unit(const QString& unit)
{
    const QString lower = unit.trimmed().toLower();
    if (lower == QLatin1String("inch") || lower == QLatin1String("inches") || lower == QLatin1String("\""))
        return QStringLiteral("in");
    return lower;
}

// ---- Cards ----

QString geometry_card(const ordered_json& page)
{
    const QString unit = json_string(page, "unit");
    const ordered_json& margins = json_object(page, "margins_mm");
    Rows rows;
    for (const auto& [label, key] : {std::pair{"Layout", "layout_name"}, std::pair{"Page", "page_name"}})
        if (const QString value = json_string(page, key); !value.isEmpty())
            rows.append({QString::fromLatin1(label), value});
    // A missing length is passed on as a null JSON value, which summary_length() turns into the
    // dash, so the size row can read "— × —".
    const auto length = [&](const ordered_json& record, const char* key) {
        const ordered_json* value = json_find(record, key);
        return summary_length(value ? *value : ordered_json(), unit);
    };
    rows.append(
        {QStringLiteral("Size"), QStringLiteral("%1 × %2").arg(length(page, "width_mm"), length(page, "height_mm"))});
    rows.append({QStringLiteral("Margins (top / bot / inner / outer)"),
                 QStringLiteral("%1 / %2 / %3 / %4")
                     .arg(length(margins, "top"), length(margins, "bottom"), length(margins, "inner"),
                          length(margins, "outer"))});
    return card(QStringLiteral("Master page geometry"), rows_table(rows));
}

// "{n} ch", "0", "—", or the raw value when it is not a whole number.
QString whole_or_raw(const ordered_json& record, const char* key, const std::function<QString(qint64)>& shown)
{
    const ordered_json* value = json_find(record, key);
    if (!value || value->is_null())
        return DASH;
    // Comparing with floor() accepts 3 and 3.0 alike, and both go to the caller's wording. Zero is
    // answered before that, so it has no unit; 2.5 or a text falls through to the raw display.
    if (value->is_number() && std::floor(value->get<double>()) == value->get<double>()) {
        const auto whole = qint64(value->get<double>());
        return whole == 0 ? QStringLiteral("0") : shown(whole);
    }
    return value_text(*value);
}

QString screenplay_typography(const ordered_json& content)
{
    const auto yes_no = [&content](const char* key) {
        return json_truthy(content, key) ? QStringLiteral("Yes") : QStringLiteral("No");
    };
    const bool numbered = json_truthy(content, "numbered");
    Rows rows{{"Font", value_text(content, "font")},
              {"Font size", with_suffix(content, "font_size_pt", QStringLiteral("pt"))},
              {"Line spacing", value_text(content, "line_spacing")},
              {"Scene numbering", numbered ? QStringLiteral("On") : QStringLiteral("Off")}};
    // The suffix and gap mean something only with scene numbering on, so the two rows are added
    // just then.
    if (numbered) {
        const QString suffix = json_string(content, "number_suffix", QStringLiteral("."));
        QString shown = QStringLiteral("'%1'").arg(suffix);
        // The quotes make a blank suffix visible. The empty test has to come first, since trimming
        // an empty text also leaves nothing: an empty suffix gives "(none)", a single space gives
        // "' ' (whitespace)", and a missing key gives "'.'".
        if (suffix.isEmpty())
            shown = QStringLiteral("(none)");
        else if (suffix.trimmed().isEmpty())
            shown += QStringLiteral(" (whitespace)");
        const qint64 gap = json_int(content, "number_gap", 1);
        rows.append({QStringLiteral("Number suffix"), shown});
        rows.append({QStringLiteral("Number gap"), gap == 0   ? QStringLiteral("no gap")
                                                   : gap == 1 ? QStringLiteral("1 space")
                                                              : QStringLiteral("%1 spaces").arg(gap)});
    }
    rows.append({QStringLiteral("Heading bold"), yes_no("heading_bold")});
    rows.append({QStringLiteral("Heading underline"), yes_no("heading_underline")});
    rows.append({QStringLiteral("Character bold"), yes_no("character_bold")});
    rows.append({QStringLiteral("Dialogue width"), with_suffix(content, "dialogue_width", QStringLiteral(" ch"))});

    const ordered_json& indents = json_object(content, "indents");
    const ordered_json& spacing = json_object(content, "spacing_after");
    Rows indent_rows;
    Rows spacing_rows;
    const std::pair<const char*, const char*> elements[]{{"Scene", "scene"},
                                                         {"Action", "action"},
                                                         {"Character", "character"},
                                                         {"Parenthetical", "parenthetical"},
                                                         {"Dialogue", "dialogue"}};
    for (const auto& [label, key] : elements) {
        indent_rows.append(
            {label, whole_or_raw(indents, key, [](qint64 n) { return QStringLiteral("%1 ch").arg(n); })});
        spacing_rows.append({label, whole_or_raw(spacing, key, [](qint64 n) {
                                 return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "line" : "lines");
                             })});
    }
    return split_rows(rows)
           + two_columns(SUB_HEADING.arg(QStringLiteral("Indents")) + rows_table(indent_rows),
                         SUB_HEADING.arg(QStringLiteral("Spacing after")) + rows_table(spacing_rows));
}

// Starts from the designer's own values and, when a named paragraph style is chosen, overwrites
// the first five rows with that style's values. The tab width stays the designer's in both cases.
QString book_typography(const ordered_json& content, const ordered_json& user_settings)
{
    Rows rows{{"Font", value_text(content, "font")},
              {"Font size", with_suffix(content, "font_size_pt", QStringLiteral("pt"))},
              {"Line height", value_text(content, "line_height")},
              {"Alignment", value_text(content, "alignment")},
              {"Text color", value_text(content, "text_color")},
              {"Tab width", with_suffix(content, "tab_width_spaces", QStringLiteral(" spaces"))}};
    const QString style_name = json_string(user_settings, "P Style", QStringLiteral("Designer"));
    // An empty name and the designer's own marker both keep the designer's values, so load_style()
    // is called just for a named style.
    if (!style_name.isEmpty() && style_name != QLatin1String(DB_STYLE_DESIGNER_SENTINEL)) {
        const ordered_json& paragraph = json_object(load_style(style_name), "p");
        // A style with an empty paragraph section leaves the designer's rows standing instead of
        // turning them into dashes.
        if (!paragraph.empty()) {
            const QString from = QStringLiteral(" (from %1 style)").arg(style_name);
            QString family = value_text(paragraph, "font_family");
            // The prefix is seven characters long with its space, so mid(7) removes exactly that
            // and leaves the rest of the family name; the comparison ignores case.
            if (family.startsWith(QLatin1String("Torvel "), Qt::CaseInsensitive))
                family = family.mid(7);
            QString alignment = value_text(paragraph, "text_align");
            if (!alignment.isEmpty())
                alignment = alignment.left(1).toUpper() + alignment.mid(1).toLower();
            // The rows are replaced by position, so indexes 0 to 4 must match the list at the top:
            // font, size, line height, alignment, colour. The units differ from there: a style's
            // size is shown in px and its line height in percent. A value the style lacks reads as
            // a dash followed by the style's name.
            rows[0].second = family + from;
            rows[1].second = with_suffix(paragraph, "font_size", QStringLiteral("px")) + from;
            rows[2].second = with_suffix(paragraph, "line_height", QStringLiteral("%")) + from;
            rows[3].second = alignment + from;
            rows[4].second = value_text(paragraph, "color") + from;
        }
    }
    return rows_table(rows);
}

// Builds one list entry as the name, a dash and the details joined by commas, for instance "Cover
// — 6.00 in × 9.00 in, center". The name and details are escaped together at the end.
QString frame_line(const ordered_json& frame, const QString& unit)
{
    QString name = json_string(frame, "name");
    if (name.isEmpty())
        name = QStringLiteral("(unnamed)");
    QStringList details;
    const ordered_json* width = json_find(frame, "width_mm");
    const ordered_json* height = json_find(frame, "height_mm");
    if (width && height && width->is_number() && height->is_number())
        details << QStringLiteral("%1 × %2").arg(summary_length(*width, unit), summary_length(*height, unit));
    if (const QString alignment = json_string(frame, "alignment"); !alignment.isEmpty())
        details << alignment;
    if (json_truthy(frame, "ignore_blanks"))
        details << QStringLiteral("ignore-blanks");
    const QString detail = details.isEmpty() ? QString() : QStringLiteral(" — ") + details.join(QStringLiteral(", "));
    return QStringLiteral("<li>%1</li>").arg(html_escape(name + detail));
}

QString frames_card(const ordered_json& frames, const QString& unit)
{
    if (frames.empty())
        return card(QStringLiteral("Master layout frames"),
                    QStringLiteral("<p style='color:#666;'>No frames on the master layout.</p>"), 0);
    QString body;
    for (const QString& trigger : TRIGGER_ORDER) {
        QString items;
        int count = 0;
        // The frames are gone through once per trigger, so a frame marked for two triggers is
        // listed under both. The number in the card's title counts each frame once, and a frame
        // with none of these triggers is counted there without being listed.
        for (const ordered_json& frame : frames)
            if (json_truthy(json_object(frame, "insert_at"), trigger.toStdString())) {
                items += frame_line(frame, unit);
                ++count;
            }
        if (count > 0)
            body += SUB_HEADING.arg(QStringLiteral("%1 (%2)").arg(trigger).arg(count))
                    + QStringLiteral("<ul style='margin-top:2px;'>%1</ul>").arg(items);
    }
    return card(QStringLiteral("Master layout frames"), body, qsizetype(frames.size()));
}

QString other_layouts_card(const ordered_json& groups)
{
    QString body = QStringLiteral("<p style='color:#666;'>These layouts aren't the master but the publisher may use "
                                  "them for inserts.</p><ul>");
    for (const ordered_json& group : groups)
        body += QStringLiteral("<li><b>%1</b> — %2</li>")
                    .arg(html_escape(json_string(group, "layout_name")),
                         plural(qint64(json_array(group, "frames").size()), QStringLiteral("frame")));
    return card(QStringLiteral("Other layouts"), body + QStringLiteral("</ul>"), qsizetype(groups.size()));
}

QString only_frames_card(const ordered_json& items)
{
    QString body = QStringLiteral("<p style='color:#666;'>Standalone pages (covers, front matter, etc.) — each will "
                                  "be rendered as its own block in the final book.</p><ol>");
    for (const ordered_json& item : items)
        body += QStringLiteral("<li>%1 (%2)</li>")
                    .arg(html_escape(json_string(json_object(item, "content_item"), "name")),
                         plural(qint64(json_array(item, "frames").size()), QStringLiteral("frame")));
    return card(QStringLiteral("Only-Frames items"), body + QStringLiteral("</ol>"), qsizetype(items.size()));
}

QString page_offset_text(const ordered_json& settings)
{
    const ordered_json* value = json_find(settings, "Page Count Offset");
    // A text or a fraction such as 1.5 is shown as stored, and a missing key counts as 0. Past
    // this line a present value is known to be a whole number, which the conversion below needs.
    if (value && !(value->is_number() && std::floor(value->get<double>()) == value->get<double>()))
        return value_text(*value);
    const qint64 n = value ? qint64(value->get<double>()) : 0;
    const auto pages = [](qint64 count) { return count == 1 ? QStringLiteral("page") : QStringLiteral("pages"); };
    if (n == 0)
        return QStringLiteral("0 · numbering starts exactly where the count begins");
    // %1 stands here three times and arg() fills all of them at once: 3 gives "+3 · numbering
    // starts 3 pages later (skip the first 3 pages)".
    if (n > 0)
        return QStringLiteral("+%1 · numbering starts %1 %2 later (skip the first %1 %2)").arg(n).arg(pages(n));
    return QStringLiteral("%1 · numbering starts %2 %3 earlier").arg(n).arg(-n).arg(pages(-n));
}

// The scale as the settings hold it, when it is a number.
std::optional<double> drop_cap_scale(const ordered_json& settings)
{
    const ordered_json* scale = json_find(settings, "Drop Caps Scale");
    if (scale && scale->is_number())
        return scale->get<double>();
    // Leaves the choice to the caller: the settings card says the scale is invalid, the preview
    // falls back to 1.5.
    return std::nullopt;
}

QString publisher_settings_card(const ordered_json& settings, bool book_content)
{
    Rows rows;
    const bool breaks = json_truthy(settings, "Chapter Breaks", true);
    rows.append({QStringLiteral("Chapter breaks"),
                 breaks ? QStringLiteral("On · each chapter starts on a fresh page")
                        : QStringLiteral("Off · chapters flow continuously into each other")});
    // The forced side has no effect while chapters flow on, so its row is shown only with chapter
    // breaks.
    if (breaks) {
        const QString side = json_string(settings, "Chapter Force Side", QStringLiteral("Don't force"));
        QString shown = side;
        if (side == QLatin1String("Don't force"))
            shown = QStringLiteral("Don't force · chapters land wherever they naturally fall");
        else if (side == QLatin1String("Verso"))
            shown = QStringLiteral("Verso · every chapter begins on a left-hand page (blanks inserted as needed)");
        else if (side == QLatin1String("Recto"))
            shown = QStringLiteral("Recto · every chapter begins on a right-hand page (blanks inserted as needed)");
        rows.append({QStringLiteral("Force chapter start on"), shown});
    }
    // Compared in lower case, so "MASTER" and "Master" get the same wording; an unknown value is
    // shown unchanged.
    const QString count = json_string(settings, "Page Count", QStringLiteral("Master"));
    rows.append({QStringLiteral("Page count"),
                 count.toLower() == QLatin1String("master")
                     ? QStringLiteral("Master · numbering begins at the first body page (front matter is unnumbered)")
                 : count.toLower() == QLatin1String("book")
                     ? QStringLiteral("Book · every page in the PDF is numbered, including front matter")
                     : count});
    rows.append({QStringLiteral("Page count offset"), page_offset_text(settings)});
    rows.append({QStringLiteral("Auto-tab first line"),
                 json_truthy(settings, "Auto Tab", false)
                     ? QStringLiteral("On · first line of each paragraph is auto-indented")
                     : QStringLiteral("Off · paragraphs start flush with the left margin")});
    if (book_content) {
        QString drop_caps = QStringLiteral("Off · chapter first letter rendered normally");
        if (json_truthy(settings, "Drop Caps Enabled", false)) {
            QString design = json_string(settings, "Drop Caps Design");
            if (design.isEmpty())
                design = QStringLiteral("(design unset)");
            const std::optional<double> scale = drop_cap_scale(settings);
            // One unit of scale is 10% of the content width. Rounding at times 100 and then
            // dividing by 10 keeps one decimal: 1.5 gives 15%, 1.25 gives 12.5%.
            const QString scale_text = scale ? QStringLiteral("%1 (%2% of content width)")
                                                   .arg(number_text(*scale), number_text(std::round(*scale * 100) / 10))
                                             : QStringLiteral("(invalid scale)");
            drop_caps = QStringLiteral("On · %1 · scale %2 · color %3")
                            .arg(design, scale_text, json_string(settings, "Drop Caps Color"));
        }
        rows.append({QStringLiteral("Drop caps"), drop_caps});
    }
    const QString colour = json_string(settings, "Page Color", QStringLiteral("#FFFFFF"));
    const QString upper = colour.toUpper();
    // The comparison uses the upper-case copy while the row shows the stored spelling. An empty
    // colour is described as white paper.
    const QString kind = upper.isEmpty() || upper == QLatin1String("#FFFFFF") || upper == QLatin1String("WHITE")
                             ? QStringLiteral(" · paper-white background")
                         : upper == QLatin1String("#000000") || upper == QLatin1String("BLACK")
                             ? QStringLiteral(" · black background")
                             : QStringLiteral(" · custom background");
    rows.append({QStringLiteral("Page color"), colour + kind});
    return card(QStringLiteral("Publisher settings"), rows_table(rows));
}

QString drop_caps_preview_card(const ordered_json& settings)
{
    const QString design = json_string(settings, "Drop Caps Design");
    const double scale = drop_cap_scale(settings).value_or(1.5);
    const QString colour = json_string(settings, "Drop Caps Color", QStringLiteral("#555555"));
    // Scales from 0.5 to 5.0, the range the settings form allows, give 21 to 210 and pass
    // unchanged. The clamp acts on records outside that range: 0.1 gives 4 and becomes 20, 10
    // gives 420 and becomes 210.
    const int size = std::clamp(int(std::lround(DROP_CAP_SAMPLE_PX * scale)), 20, 210);
    QString letters;
    for (const QChar letter : QStringLiteral("ABYZ"))
        letters += QStringLiteral("<td style='padding-right:12px;'>%1</td>")
                       .arg(_build_drop_cap_svg_html(letter, design, size, colour));
    const QString text = QStringLiteral("<p>Sample of the configured drop cap design (<b>%1</b>) at scale <b>%2</b>, "
                                        "color <b>%3</b>.</p>")
                             .arg(html_escape(design.isEmpty() ? QStringLiteral("(default)") : design),
                                  number_text(scale), html_escape(colour));
    return card(QStringLiteral("Drop caps preview"), text + QStringLiteral("<table><tr>%1</tr></table>").arg(letters));
}

// The style attribute is in double quotes because the family text can itself hold single quotes,
// as _designed_book_ui_font_family() writes them. The percent sign in the line height is followed
// by a semicolon; a digit after it would be taken by arg() as a place to fill.
QString no_settings_panel(const QString& font_family)
{
    // Centred, at most 640 pixels wide, padded 32 by 40: rich-text labels pad table cells only.
    return QStringLiteral(
               "<table align='center' width='640' cellspacing='0' cellpadding='0'><tr><td style=\"font-family:%1; "
               "color:#333; padding:32px 40px; line-height:160%;\">"
               "<p style='font-size:22pt; color:#222;'>Designed Book Publishing</p>"
               "<p>No designer settings loaded yet. Open a project saved with a designed book layout (master pages, "
               "content type set in the layout preview, etc.) and the summary will appear here.</p><ol>"
               "<li>Design your book in the <b>Designer</b> tab.</li>"
               "<li>Save your project — the publisher reads the <code>.tvl</code> file.</li>"
               "<li>Switch to <b>Designed Book</b> mode here.</li>"
               "<li>The summary below will refresh with what the publisher detected.</li></ol></td></tr></table>")
        .arg(font_family.toHtmlEscaped());
}

}  // namespace

// Takes millimetres and goes through inches at 25.4 mm each: 152.4 gives "6.00 in", "432.0 pt" at
// 72 to the inch or "576 px" at 96. An unknown or empty unit keeps millimetres, and anything but a
// number gives the dash.
QString summary_length(const ordered_json& mm, const QString& unit)
{
    if (!mm.is_number())
        return DASH;
    const double value = mm.get<double>();
    const QString shown_unit = normal_unit(unit);
    if (shown_unit == QLatin1String("in"))
        return QStringLiteral("%1 in").arg(value / 25.4, 0, 'f', 2);
    if (shown_unit == QLatin1String("pt"))
        return QStringLiteral("%1 pt").arg(value / 25.4 * 72, 0, 'f', 1);
    if (shown_unit == QLatin1String("px"))
        return QStringLiteral("%1 px").arg(value / 25.4 * 96, 0, 'f', 0);
    return QStringLiteral("%1 mm").arg(value, 0, 'f', 1);
}

QString _designed_book_ui_font_family(const QString& family)
{
    if (family.isEmpty())
        return QStringLiteral("sans-serif");
    const QString lower = family.toLower();
    // The test for "sans" comes first because a name such as "Sans Serif" also contains "serif".
    // The generic family after the comma is for a system without the named font.
    const bool serif = !lower.contains(QLatin1String("sans"))
                       && (lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("garamond"))
                           || lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("georgia")));
    return QStringLiteral("'%1', %2").arg(family, serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
}

// Finds the design's slug, reads the picture of the letter and returns it inline; without a
// readable picture it draws the letter as bold serif text in the same colour, so the caller has
// something to show in both cases.
QString _build_drop_cap_svg_html(QChar letter, const QString& design, int size, const QString& colour)
{
    // The packs are looked through only for a design that is not built in.
    QString slug = drop_cap_slug(DROP_CAP_DESIGN_TO_SLUG, design);
    if (slug.isEmpty())
        slug = drop_cap_slug(drop_cap_designs(), design);
    const QString path = drop_cap_picture_path(slug, letter);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // The colour has to be written into the SVG, since a picture in an img tag does not take
        // the colour of the text around it.
        const QString svg = recolour_drop_cap_svg(QString::fromUtf8(file.readAll()), colour);
        // Base64 carries the SVG in the page without another file and has no percent sign that the
        // following arg(size) could take for a place.
        return QStringLiteral("<span style='color:%1;'><img src='data:image/svg+xml;base64,%2' width='%3' "
                              "height='%3'></span>")
            .arg(colour.toHtmlEscaped(), QString::fromLatin1(svg.toUtf8().toBase64()))
            .arg(size);
    }
    // The text size is 0.85 of the given size: 63 gives 53.55pt.
    return QStringLiteral("<span style='color:%1; font-family:serif; font-weight:bold; font-size:%2pt; "
                          "line-height:1;'>%3</span>")
        .arg(colour.toHtmlEscaped(), number_text(0.85 * size), QString(letter.toUpper()));
}

QString _build_designed_book_summary_html(const ordered_json& master, const ordered_json& user_settings,
                                          const QString& font_family)
{
    if (!master.is_object() || master.empty())
        return no_settings_panel(font_family);
    const ordered_json& page = json_object(master, "page");
    const ordered_json& content = json_object(page, "content");
    const QString type = json_string(content, "type");
    // The exact word "Screenplay" switches the typography card and leaves out the drop cap parts;
    // any other type is treated as a book.
    const bool screenplay = type == QLatin1String("Screenplay");
    QString book_name = json_string(json_object(master, "book"), "name");
    if (book_name.isEmpty())
        book_name = QStringLiteral("(unnamed)");

    // Rich-text labels pad table cells only: the outer block is a cell.
    QString html =
        QStringLiteral("<table width='100%' cellspacing='0' cellpadding='32'><tr><td style=\"font-family:%1; "
                       "color:#333;\">")
            .arg(font_family.toHtmlEscaped());
    html += QStringLiteral("<div style='font-size:15pt; font-weight:600; color:#222;'>%1</div>")
                .arg(html_escape(book_name));
    html += QStringLiteral("<p style='font-size:10pt; color:#777;'>Content type: <b>%1</b> · using master content "
                           "item <b>%2</b></p>")
                .arg(html_escape(type), html_escape(json_string(json_object(master, "master_content_item"), "name")));
    html += geometry_card(page);
    html += card(QStringLiteral("Content typography"),
                 screenplay ? screenplay_typography(content) : book_typography(content, user_settings));
    html += frames_card(json_array(master, "master_layout_frames"), json_string(page, "unit"));
    // These two cards appear only when there is something to list, whereas the master frames card
    // is added in any case and says so itself when it is empty.
    if (const ordered_json& others = json_array(master, "other_frames"); !others.empty())
        html += other_layouts_card(others);
    if (const ordered_json& only = json_array(master, "only_frames_items"); !only.empty())
        html += only_frames_card(only);
    html += publisher_settings_card(user_settings, !screenplay);
    // Uses the same two conditions as the drop caps details in the settings card, so the preview
    // and that row agree.
    if (!screenplay && json_truthy(user_settings, "Drop Caps Enabled", false))
        html += drop_caps_preview_card(user_settings);
    html += QStringLiteral("<p style='font-size:10pt; color:#888;'>When this looks right, click <b>Publish Designed "
                           "Book</b> to generate the final PDF. To change any of the above, edit the project in the "
                           "<b>Designer</b> tab and save — this summary will refresh.</p>");
    return html + QStringLiteral("</td></tr></table>");
}
