// What the pointer shows over an insert marker: the Sources item it names, in small.
#pragma once

#include <QString>

class Project;

// The rich-text tool tip of a token text: a preview of the Sources item for an insert token
// ("(missing source)" when the project has none with its id), the name for a frame or page
// reference, and empty for anything else. Every value taken from the item is escaped, except a
// note's own HTML.
QString _build_tooltip_html(const QString& token_text, const Project* project);
