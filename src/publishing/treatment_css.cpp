/*
 * Builds the stylesheet of the treatment document as one string and picks the colours of its
 * status pills. treatment_stylesheet collects the font faces first and puts the rules behind them;
 * the rules are a constant text whose names in braces are replaced by the page size, the font
 * family and the fixed colours. Pill colours take another way: the rules give a pill its shape
 * only, so whoever writes one has to ask status_pill_colours for background and text. No state is
 * kept between calls.
 */
#include "publishing/treatment_css.h"

#include "platform/guarded.h"
#include "publishing/font_face_css.h"
#include "publishing/pdf_engine.h"
#include "publishing/publisher_log.h"

#include <QHash>

namespace {

// Shared by the borders of scenes, source pictures, source notes and table cells, so one change
// moves them all.
const QString TREATMENT_HAIRLINE = QStringLiteral("#d8ddd4");
// The two note colours serve only the .notes box; .src-note has a background of its own.
const QString TREATMENT_NOTE_BACKGROUND = QStringLiteral("#fff7c2");
const QString TREATMENT_NOTE_BORDER = QStringLiteral("#e6d77a");

// Keys are matched exactly, including case. "Final" reads TREATMENT_ACCENT while this table is
// being initialised, which works because the header included above defines that inline variable
// first.
const QHash<QString, StatusPillColours> TREATMENT_STATUS_PILLS{
    {QStringLiteral("Idea"), {QStringLiteral("#c2dee4"), QStringLiteral("#37474a")}},
    {QStringLiteral("Draft"), {QStringLiteral("#f6d9af"), QStringLiteral("#5a4423")}},
    {QStringLiteral("Revision"), {QStringLiteral("#bed6b4"), QStringLiteral("#33492c")}},
    {QStringLiteral("Final"), {QStringLiteral("#eef1ec"), TREATMENT_ACCENT}},
};

// Sizes in points unless marked. Only headings, kickers and the labels of blocks are kept with what
// follows: scenes, notes, sources and tables may break across pages.
const char* const TREATMENT_RULES = R"(
@page {
  size: {page_size};
  margin: 22mm 20mm 20mm 20mm;
  @bottom-center { content: counter(page); font-size: 9pt; color: {muted}; }
}
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; }
body { font-family: {family}, 'EB Garamond', Georgia, serif; font-size: 11.5pt; line-height: 1.5; color: {ink}; }

.title-page { text-align: center; page-break-after: always; padding-top: 32mm; }
.title-page .doc-kicker { font-size: 11pt; letter-spacing: 0.42em; text-transform: uppercase; color: {muted};
  margin-bottom: 14px; }
.title-page h1 { font-size: 34pt; font-weight: 700; color: {ink}; margin: 0 0 10px 0; line-height: 1.12; }
.title-page .doc-sub { font-size: 13pt; color: {accent}; font-style: italic; }
.title-page .doc-meta { font-size: 10pt; color: {muted}; line-height: 1.7; margin-top: 28px; }
.title-page .title-rule { width: 64px; height: 2px; background: {accent}; margin: 22px auto; }

.book, .act { page-break-before: always; }
.book:first-of-type, .act:first-of-type { page-break-before: auto; }
.act { margin-top: 0; }
.chapter { margin-top: 22px; }
.scene { margin-top: 14px; padding-left: 10px; border-left: 1px solid {hairline}; }

.kicker { font-size: 9pt; letter-spacing: 0.26em; text-transform: uppercase; color: {muted}; margin-bottom: 2px;
  page-break-after: avoid; }
h1, h2, h3, h4 { page-break-after: avoid; }
.book-title { font-size: 26pt; font-weight: 700; color: {ink}; margin: 0 0 4px 0; line-height: 1.15;
  border-bottom: 2px solid {accent}; padding-bottom: 8px; }
.act-title { font-size: 19pt; font-weight: 700; color: {accent}; margin: 0 0 4px 0; line-height: 1.2; }
.chapter-title { font-size: 14.5pt; font-weight: 700; color: {ink}; margin: 0 0 3px 0; padding-left: 10px;
  border-left: 3px solid {accent}; }
.scene-title { font-size: 12pt; font-weight: 700; color: {ink}; margin: 0 0 3px 0; }

.summary { margin: 4px 0 8px 0; color: {ink}; }
.chapter .summary { font-size: 11pt; }
.sec-label { font-size: 8pt; letter-spacing: 0.18em; text-transform: uppercase; color: {muted}; margin: 8px 0 4px 0;
  page-break-after: avoid; }
.block { margin: 4px 0 8px 0; }

.status-row { margin: 4px 0 6px 0; }
.status-pill { display: inline-block; font-size: 8.5pt; font-weight: 700; padding: 2px 9px; border-radius: 9px;
  letter-spacing: 0.02em; border: 1px solid rgba(0, 0, 0, 0.08); }
.version-label { font-size: 9pt; color: {muted}; margin-left: 8px; }

.notes { background: {note_background}; border: 1px solid {note_border}; border-radius: 6px; padding: 8px 10px;
  margin: 4px 0 8px 0; font-size: 10.5pt; color: #4a4220; }

.card-flow { line-height: 2.1; }
.tcard { color: #000 !important; padding: 2px 7px; border-radius: 4px; border: 1px solid rgba(0, 0, 0, 0.12);
  box-decoration-break: clone; -webkit-box-decoration-break: clone; font-size: 10.5pt; }
.tcard b { font-weight: 700; }
.tcard-icon { width: 13px; height: 13px; vertical-align: -2px; margin-right: 4px; }

.tag-row { margin: 2px 0 6px 0; }
.tag-pill { display: inline-block; background: #dfe5dc; color: {accent}; font-size: 9pt; padding: 2px 9px;
  border-radius: 10px; margin: 0 4px 4px 0; }
.tag-icon { height: 54px; width: auto; vertical-align: middle; margin: 0 6px 5px 0; }

.src { margin-bottom: 8px; }
.src-kind { display: inline-block; font-size: 7.5pt; font-weight: 700; text-transform: uppercase;
  letter-spacing: 0.08em; color: #ffffff; background: {accent}; padding: 1px 6px; border-radius: 4px;
  margin-right: 4px; }
.src-head { font-size: 9.5pt; color: {muted}; margin-bottom: 3px; }
.src-image { display: inline-block; width: 160px; margin: 0 12px 10px 0; vertical-align: top; }
.src-thumb { display: block; max-width: 160px; max-height: 200px; width: auto; border: 1px solid {hairline};
  border-radius: 4px; }
.src-cap { font-size: 8.5pt; color: {muted}; margin-top: 3px; }
.src-note { border: 1px solid {hairline}; border-radius: 6px; padding: 8px 12px; background: #fcfcfa; }
.src-note-body { font-size: 10pt; }
.src-note-body p { margin: 0 0 6px 0; }
.src-table { border-collapse: collapse; width: 100%; font-size: 9.5pt; margin-top: 2px; }
.src-table td { border: 1px solid {hairline}; padding: 4px 7px; vertical-align: top; }
.src-box { border: 1px solid #e0c79a; border-radius: 6px; background: #fffaf0; padding: 8px 12px; }
.sb-upper { font-weight: 700; font-size: 10pt; color: #5a4423; }
.sb-msg { font-size: 10pt; margin: 4px 0; }
.sb-lower { font-size: 9pt; font-style: italic; color: #7a6a45; text-align: right; }
)";

QString treatment_rules(const QString& font_family, const QString& paper_size)
{
    // A fresh copy on each call, so the constant keeps its placeholders for the next one.
    QString rules = QString::fromUtf8(TREATMENT_RULES);
    // Each name includes its braces, so replacing "{ink}" cannot touch a CSS block such as "{
    // margin: 0; padding: 0; }". A new placeholder in the rules needs an entry here, or it stays
    // in the stylesheet as written.
    const std::pair<const char*, QString> values[]{
        {"{page_size}", page_size_to_css(paper_size)},
        {"{family}", css_quoted(font_family)},
        {"{ink}", TREATMENT_INK},
        {"{accent}", TREATMENT_ACCENT},
        {"{muted}", TREATMENT_MUTED},
        {"{hairline}", TREATMENT_HAIRLINE},
        {"{note_background}", TREATMENT_NOTE_BACKGROUND},
        {"{note_border}", TREATMENT_NOTE_BORDER},
    };
    // Replaces a name wherever it occurs: "color: {ink};" becomes "color: #20271f;" in the body
    // rule as well as in the headings.
    for (const auto& [name, value] : values)
        rules.replace(QLatin1StringView(name), value);
    return rules;
}

}  // namespace

StatusPillColours status_pill_colours(const QString& status)
{
    // "Draft" gives #f6d9af with #5a4423, while "draft" or an empty status gives #eef1ec with
    // #3b4a44. The fallback looks up the "Final" background instead of repeating it, so without
    // that entry unknown statuses would get an empty background.
    return TREATMENT_STATUS_PILLS.value(
        status, {TREATMENT_STATUS_PILLS.value(QStringLiteral("Final")).background, TREATMENT_ACCENT});
}

QString treatment_stylesheet(const QString& font_family, const QString& paper_size)
{
    QString faces;
    // When the build throws, `faces` stays empty and the rules still go out. The body rule then
    // relies on an installed copy of the family, or on the serif fonts listed after it.
    guarded(lcPublisher(),
            "Treatment: the font faces could not be written:", [&] { faces = build_book_font_face_css(font_family); });
    // Both parts have to be given the same family, since the body rule finds the faces by that
    // name.
    return faces + treatment_rules(font_family, paper_size);
}
