// The text passes that turn a scene as the Writer stores it (Qt's rich-text HTML) into body HTML
// for publishing. Pure text work on their arguments: the Designed Book worker calls them from its
// own thread, and each is linear in the length of its text.
#pragma once

#include "publishing/html_tags.h"
#include "publishing/scene_markup.h"

#include <QString>

#include <functional>

// The body of an editor document, trimmed: the part between <body ...> and </body>, or, without a
// complete body, the text without its document type, head and html tags. Every tab becomes
// eight spaces but those at the start of a paragraph's text (after its opening tags), which the
// paragraph indent reads.
QString _clean_html_body(const QString& html);

// Every tab as eight spaces.
QString _detab(const QString& text);

// Removes the editor's typography so that the chosen style or settings decide it: font family,
// size and colour from the style attributes of text, list, table and image elements; for
// paragraphs, headings and lists also their margins, paddings, borders, backgrounds, line height,
// alignment and Qt's own "-qt-" properties. Indents, page breaks, weight, slant and decoration
// stay. What is left of an attribute is tidied to "a; b"; an attribute left empty goes, and so do
// the width and height attributes of images.
QString _strip_inline_font_styles(const QString& html);
// The same, telling in `markup` what the text holds for the drawing passes, noted in the same walk
// over its tags: the passes need not look for it again.
QString _strip_inline_font_styles(const QString& html, SceneMarkup& markup);

// The declarations whose property `removed` accepts taken out of the style attributes of the
// start tags `in_tag` accepts; a style attribute left empty goes.
using TagFilter = std::function<bool(const HtmlTag& tag)>;
using PropertyFilter = std::function<bool(QStringView property)>;
QString without_style_declarations(const QString& html, const TagFilter& in_tag, const PropertyFilter& removed);

// Removes every font-family declaration from every style attribute of the fragment.
QString _strip_font_family_everywhere(const QString& html);

// Gives paragraphs a first-line indent of "text-indent:<n>em;" in front of their style, n with two
// decimals. Automatic: every paragraph gets `tab_em` and loses the blanks, tabs and no-break
// spaces its text starts with. Manual: a paragraph whose text starts with tabs gets `tab_em` per
// tab and loses them; any other paragraph stays exactly as written.
QString _apply_paragraph_indent(const QString& html, double tab_em, bool automatic);

// True when the last paragraph of the fragment shows no text (no-break spaces count as blanks);
// a fragment without paragraphs is not blank.
bool _html_ends_with_blank_paragraph(const QString& html);

// Removes the designer's "[frame:...]" and "[page:...]" references (any case), which mean
// nothing outside the Designed Book.
QString remove_designer_references(const QString& html);
