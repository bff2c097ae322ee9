// The passes a scene's book text goes through before Quick Publish or Styled Book prints it: the
// editor's typography removed, inserts and content blocks drawn, designer references dropped and
// first-line indents set. Both take text already cleaned by _clean_html_body; `inserts` draws the
// document's insert tokens, null when no project is open (the tokens then go unprinted).
#pragma once

#include "model/style_lookup.h"
#include "publishing/publisher_settings.h"
#include "publishing/scene_markup.h"
#include "publishing/styled_box_conversion.h"

#include <QString>

class InsertRenderer;
class RunPictures;

// With `pictures`, the passes also put the text's picture files among them (document_pictures.h).
QString quick_publish_body_passes(const QString& cleaned, InsertRenderer* inserts, const IndentSettings& indent,
                                  RunPictures* pictures = nullptr);

// Of those, the passes that draw Quick Publish's styled boxes and the inserts, over a scene's text
// without the editor's typography; only the passes the text holds anything for run. `markup` is
// what the text holds (SceneMarkup::of), as the pass that stripped the typography found it.
QString quick_publish_drawings(const QString& text, InsertRenderer* inserts);
QString quick_publish_drawings(const QString& text, const SceneMarkup& markup, InsertRenderer* inserts);

// What Styled Book draws the writer's boxes and pictures with, worked out once per document.
struct StyledBookContent {
    explicit StyledBookContent(const Style& style);

    BoxRenderer boxes;
    ordered_json image_record;  // the style's `image` record
};

// As Quick Publish, with boxes and pictures drawn by the style and the writer's own text scoped
// by "sb-content", so that the style's rules reach it and never an insert.
QString styled_book_body_passes(const QString& cleaned, InsertRenderer* inserts, const StyledBookContent& content,
                                const IndentSettings& indent, RunPictures* pictures = nullptr);

// Of those, the passes that draw the style's boxes, the writer's pictures as figures and the
// inserts, and scope the writer's own text; only the passes the text holds anything for run.
QString styled_book_drawings(const QString& text, InsertRenderer* inserts, const StyledBookContent& content);
QString styled_book_drawings(const QString& text, const SceneMarkup& markup, InsertRenderer* inserts,
                             const StyledBookContent& content);

// The text's picture files among `pictures`, looked for only in a text whose `markup` holds a
// picture element: most of a book holds none, and a look through all of it is not free. Drawn
// inserts need no look: their pictures are the run's already (InsertRenderer).
QString attach_scene_pictures(const QString& text, const SceneMarkup& markup, RunPictures& pictures);
