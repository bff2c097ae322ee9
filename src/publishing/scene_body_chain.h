// The passes a scene's book text goes through before Quick Publish or Styled Book prints it: the
// editor's typography removed, inserts and content blocks drawn, designer references dropped and
// first-line indents set. Both take text already cleaned by _clean_html_body; `project` is null
// when no project is open.
#pragma once

#include "model/style_lookup.h"
#include "publishing/publisher_settings.h"

#include <QString>

class Project;

QString quick_publish_body_passes(const QString& cleaned, const Project* project, const IndentSettings& indent);

// As Quick Publish, with boxes and pictures drawn by the style and the writer's own text scoped
// by "sb-content", so that the style's rules reach it and never an insert.
QString styled_book_body_passes(const QString& cleaned, const Project* project, const Style& style,
                                const IndentSettings& indent);
