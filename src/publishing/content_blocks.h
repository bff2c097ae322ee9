// The writer's own content blocks at publishing time: styled boxes, pictures and tables typed in
// the editor, and the CSS that dresses them in each mode.
#pragma once

#include "model/style_lookup.h"

#include <QString>

// The fixed look of lists, tables, headings and pictures inside Quick Publish body text, where
// the writer has no say over them. Every rule is scoped to ".ebook-body".
extern const QString QUICK_PUBLISH_CONTENT_CSS;

// Styled boxes in the fixed Quick Publish look, and empty paragraphs right before tables removed.
QString _inline_boxes_quick(const QString& body);
// Styled boxes drawn with the style.
QString _inline_boxes_styled(const QString& body, const Style& style);
// Pictures typed in the text as figures laid out by the style's `image` record.
QString wrap_writer_images_in_figures(const QString& body, const ordered_json& image_record);

// The rules of one element of the style ("h1", "h2", "p", "ul", "ol", "table", "image"), each
// selector beginning with `prefix`.
QString style_book_element_rules(const Style& style, const QString& element, const QString& prefix);
// The style's rules for typed tables and pictures, each selector beginning with `prefix`.
QString typed_content_css(const Style& style, const QString& prefix);
