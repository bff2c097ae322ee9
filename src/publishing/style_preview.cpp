/*
 * Builds a complete HTML page that shows a style at work on fixed sample content. render_html
 * joins three parts: the font rules for the families the style names, an @page rule from the
 * requested page, and a body in which each sample goes through the renderer for its block. Page
 * measures are checked here and replaced by defaults when unusable, while fonts and the page
 * colour go through StyleValues. The sample constants are only read, so one call leaves nothing
 * behind for the next except the font rules cached by style_font_face_css.
 */
#include "publishing/style_preview.h"

#include "publishing/style_fonts.h"
#include "publishing/style_preview_sections.h"
#include "publishing/style_values.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QMarginsF DEFAULT_MARGINS_MM(25, 20, 25, 20);  // left, top, right, bottom
const QSizeF DEFAULT_PAGE_MM(210, 297);

// The sample: ordinary text about light in a forest, long enough to show every element at work.
const QString SAMPLE_TITLE = QStringLiteral("The Way Light Travels");
const QString SAMPLE_SUBTITLE = QStringLiteral("From the Sun to the Forest Floor");
// Contains its own inline tags to show bold, italic, underline and bold italic, so sample_body
// passes it on without esc; escaping it would print the tags as text. New wording here must
// therefore be valid HTML.
const QString SAMPLE_INTRODUCTION = QStringLiteral(
    "Sunlight leaves the sun some eight minutes before it reaches the top of a forest. There it meets a "
    "crowded ceiling of leaves, and <b>most of it never gets any further</b>: it is caught, spent and turned "
    "into sugar. What slips through the gaps arrives <i>softened and green</i>, broken into moving coins of "
    "light that drift across the ground whenever the wind stirs the branches. Ferns and mosses <u>live on "
    "these scraps</u>, and one bright patch can be <b><i>the difference between a seedling and nothing "
    "at all</i></b>.");
const QString SAMPLE_IMAGE_LABEL = QStringLiteral("Figure 1 — Light through a forest canopy");
const QString SAMPLE_IMAGE_PARAGRAPH = QStringLiteral(
    "Walk in at noon and the floor looks dark, yet a light meter tells another story. Brief sunflecks, some "
    "lasting only seconds, bring a large share of the energy the understorey receives in a day. Plants down "
    "there open their pores quickly and keep them open a little after the light has moved on, so that "
    "nothing of a passing fleck is wasted. Patience, in the shade, is a way of eating.");
// Each row has eight cells to match the eight headings; a column added to one must be added to
// all.
const TableSample SAMPLE_TABLE{
    QStringLiteral("Forest Songbirds — Field Notes"),
    {"Bird", "Length", "Habitat", "Song", "Diet", "Range", "Seen", "Notes"},
    {
        {"Wren", "10 cm", "Undergrowth", "Loud trill", "Insects", "Resident", "Daily", "Tail cocked"},
        {"Robin", "14 cm", "Woodland edge", "Fluting", "Worms", "Resident", "Daily", "Follows the spade"},
        {"Blackcap", "14 cm", "Thickets", "Rich warble", "Berries", "Summer", "Weekly", "Black cap on the male"},
        {"Treecreeper", "12 cm", "Old trunks", "Thin and high", "Insects", "Resident", "Rarely", "Climbs in spirals"},
    }};
const QStringList SAMPLE_OBSERVATIONS{
    "Moss grows thickest on the side of a trunk that stays damp.",
    "Young beeches keep their dead leaves on the lower branches all winter.",
    "Spider silk shows only where a beam of light crosses it.",
    "The ground under a fallen log is warmer than the air above it.",
    "Old woodpecker holes become homes for tits and nuthatches.",
    "The first bluebells open where the canopy leafs out last.",
};
const QStringList SAMPLE_WALK_STEPS{
    "Check the weather and the time of sunset.",  "Tell someone which trail you mean to take.",
    "Keep to the path where the ground is soft.", "Stop every few minutes and listen.",
    "Leave fallen wood where it lies.",           "Carry home everything you brought in.",
};
// The middle text holds a line break, so the preview also shows how a message of more than one
// line comes out.
const StyledBoxSample SAMPLE_BOX{
    QStringLiteral("A NOTE FROM THE WOODS"),
    QStringLiteral("“Stand still long enough and the forest forgets you are there.\n"
                   "That is when it starts to show you things.”"),
    QStringLiteral("— field journal, May"),
};

const ordered_json& style_section(const Style& style, const char* name) { return json_object(style, name); }

// The checked font families the style names, sorted, each once.
QStringList preview_families(const Style& style)
{
    // The set removes repeats: a style using one family for headings and paragraphs needs its
    // rules only once. A record without an accepted family adds nothing here, not even a fallback.
    QSet<QString> families;
    const auto add = [&](const StyleValues& record, const char* key) {
        if (const std::optional<QString> family = record.font_family(key))
            families.insert(*family);
    };
    for (const char* block : {"h1", "h2", "p", "ul", "ol"})
        add(StyleValues(style_section(style, block)), "font_family");
    // The table names two families, one for its cells and one for its caption, so the same record
    // is read twice.
    const StyleValues table(style_section(style, "table"));
    add(table, "font_family");
    add(table, "caption_font_family");
    add(StyleValues(style_section(style, "image")), "label_font_family");
    // Fonts sit one level deeper here, in the parts of the box, so each part is read as a record
    // of its own.
    const StyleValues styled_box(style_section(style, "styled_box"));
    for (const char* part : {"box", "upper", "message", "lower"})
        add(styled_box.part(part), "font_family");
    // A QSet has no fixed order, so sorting is what keeps the HTML the same from run to run for
    // the same style.
    QStringList sorted(families.cbegin(), families.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString preview_font_faces(const Style& style)
{
    QStringList rules;
    for (const QString& family : preview_families(style)) {
        // Empty for a family that is not a book family; skipping it avoids blank lines, and the
        // browser then looks for that font itself.
        const QString css = style_font_face_css(family);
        if (!css.isEmpty())
            rules.append(css);
    }
    return rules.join('\n');
}

bool is_length(double value, bool zero_allowed)
{
    // The finite check also refuses infinity, which would pass the comparisons. Zero is acceptable
    // for a margin but not for a page side.
    return std::isfinite(value) && (zero_allowed ? value >= 0 : value > 0);
}

QMarginsF page_margins(const PreviewPage& page)
{
    // The margins stand or fall together: a single negative or non-finite side brings back all
    // four defaults, so a requested set is never mixed with default values.
    const QMarginsF margins = page.margins_mm.value_or(DEFAULT_MARGINS_MM);
    const bool valid = is_length(margins.left(), true) && is_length(margins.top(), true)
                       && is_length(margins.right(), true) && is_length(margins.bottom(), true);
    return valid ? margins : DEFAULT_MARGINS_MM;
}

QSizeF page_size(const PreviewPage& page)
{
    // Width and height are likewise replaced as a pair, since keeping one of them would give a
    // page shape nobody asked for.
    const QSizeF size = page.size_mm.value_or(DEFAULT_PAGE_MM);
    return is_length(size.width(), false) && is_length(size.height(), false) ? size : DEFAULT_PAGE_MM;
}

QString page_rule(const Style& style, const PreviewPage& page)
{
    // CSS wants top, right, bottom, left, while QMarginsF starts with left, so the sides are
    // reordered below. The default margins come out as "20mm 25mm 20mm 25mm".
    const QMarginsF margins = page_margins(page);
    const QSizeF size = page_size(page);
    const QString mm = QStringLiteral("%1mm");
    // The page colour is the sheet's background, so it fills the margins too.
    return QStringLiteral("@page { size: %1 %2; margin: %3 %4 %5 %6; background: %7; }")
        .arg(mm.arg(css_number(size.width())), mm.arg(css_number(size.height())), mm.arg(css_number(margins.top())),
             mm.arg(css_number(margins.right())), mm.arg(css_number(margins.bottom())),
             mm.arg(css_number(margins.left())),
             StyleValues(style_section(style, "page")).colour("background", QStringLiteral("#ffffff")));
}

QString sample_body(const Style& style, const QString& image_address)
{
    // The order here is the order on the page. The image section also takes the paragraph record,
    // for the text that goes with the picture. The clearing block after it ends any float, so the
    // table starts below the picture instead of beside it.
    return QStringList{
        render_block(QStringLiteral("h1"), style_section(style, "h1"), esc(SAMPLE_TITLE)),
        render_block(QStringLiteral("h2"), style_section(style, "h2"), esc(SAMPLE_SUBTITLE)),
        render_block(QStringLiteral("p"), style_section(style, "p"), SAMPLE_INTRODUCTION),
        render_image_section(style_section(style, "image"), style_section(style, "p"),
                             {image_address, SAMPLE_IMAGE_LABEL, SAMPLE_IMAGE_PARAGRAPH}),
        QStringLiteral("<div style=\"clear:both\"></div>"),
        render_table(style_section(style, "table"), SAMPLE_TABLE),
        render_list(QStringLiteral("ul"), style_section(style, "ul"), SAMPLE_OBSERVATIONS),
        render_list(QStringLiteral("ol"), style_section(style, "ol"), SAMPLE_WALK_STEPS),
        render_styled_box_section(style_section(style, "styled_box"), SAMPLE_BOX),
    }
        .join('\n');
}

}  // namespace

QString render_html(const Style& style, const QString& image_address, const PreviewPage& page)
{
    // All three parts go into a single arg call, which replaces the placeholders in one pass. With
    // chained calls, a percent sign followed by a digit in inserted text could be taken for a
    // placeholder. The html and body rule removes the browser's own body margin, which would
    // otherwise add to the @page margins.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n%1\n%2\n"
                          "html, body { margin: 0; padding: 0; }\n</style></head><body>\n%3\n</body></html>\n")
        .arg(preview_font_faces(style), page_rule(style, page), sample_body(style, image_address));
}
