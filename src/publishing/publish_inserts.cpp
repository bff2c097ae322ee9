#include "publishing/publish_inserts.h"

// Insert tokens are not rendered yet: they stay in the text as typed, and the whole body is the
// writer's own content.

QString process_inline_inserts(const QString& body, const Project&) { return body; }

QString wrap_typed_content_for_scope(const QString& body, const QString& scope_class)
{
    return QStringLiteral("<div class=\"%1\">%2</div>").arg(scope_class, body);
}
