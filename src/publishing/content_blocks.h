// The CSS that dresses the writer's own content blocks (headings, paragraphs, lists, tables and
// pictures typed in the editor): Quick Publish's fixed look, a style's look for Styled Book, and
// the Designed Book's look of a style or of the designer's master page per element.
#pragma once

#include "model/style_lookup.h"

#include <QString>
#include <QStringList>

// The fixed look of lists, tables, headings and pictures inside Quick Publish body text, where
// the writer has no say over them. Every rule is scoped to ".ebook-body".
extern const QString QUICK_PUBLISH_CONTENT_CSS;

// The rules of one element of the style ("h1", "h2", "p", "ul", "ol", "table", "image"), each
// selector beginning with `prefix` (".sb-content " scopes them to the writer's own content; ""
// leaves them bare). An empty or missing section, or an unknown element, gives none.
QStringList style_book_element_rules(const Style& style, const QString& element, const QString& prefix);

// The style's rules for typed tables and pictures, on separate lines.
QString typed_content_css(const Style& style, const QString& prefix);

// Every element of a Designed Book (DB_STYLE_KEYS) in the style its settings name, or, for
// "Designer" (also when the setting is missing or empty), derived from the master page, whose
// content font size (`page` -> `content` -> `font_size_pt`, 12 when missing) sets the headings.
// A style that gives no rules falls back to the derived ones. Rules on separate lines.
QString designed_book_content_css(const ordered_json& settings, const ordered_json* master_settings,
                                  const QString& prefix);
