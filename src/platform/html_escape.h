// Escaping of text written into HTML that the program builds itself.
#pragma once

#include <QString>

// Text content of an element: "&", "<" and ">" become entities, quotes stay as they are, so the
// text round-trips through Qt's rich-text reader unchanged.
QString html_escape(const QString& text);
