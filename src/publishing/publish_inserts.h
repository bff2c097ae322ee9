// Insert tokens at publishing time: the Sources items a writer placed into the text, and the
// scope that keeps body-wide CSS off them.
#pragma once

#include <QString>

class Project;

// The body with every insert token replaced by the item it names, drawn in the token's style.
QString process_inline_inserts(const QString& body, const Project& project);

// The body with every run of the writer's own typed content wrapped in a div of `scope_class`;
// rendered inserts stay outside, so that rules scoped to the class never reach them.
QString wrap_typed_content_for_scope(const QString& body, const QString& scope_class);
