// The passes a scene's book text goes through before Quick Publish or Styled Book prints it: the
// editor's typography removed, inserts and content blocks drawn, designer references dropped and
// first-line indents set. Both take text already cleaned by _clean_html_body; `inserts` draws the
// document's insert tokens, null when no project is open (the tokens then go unprinted).
#pragma once

#include "model/style_lookup.h"
#include "publishing/publisher_settings.h"
#include "publishing/styled_box_conversion.h"

#include <QString>

class InsertRenderer;

QString quick_publish_body_passes(const QString& cleaned, InsertRenderer* inserts, const IndentSettings& indent);

// What Styled Book draws the writer's boxes and pictures with, worked out once per document.
struct StyledBookContent {
    explicit StyledBookContent(const Style& style);

    BoxRenderer boxes;
    ordered_json image_record;  // the style's `image` record
};

// As Quick Publish, with boxes and pictures drawn by the style and the writer's own text scoped
// by "sb-content", so that the style's rules reach it and never an insert.
QString styled_book_body_passes(const QString& cleaned, InsertRenderer* inserts, const StyledBookContent& content,
                                const IndentSettings& indent);
