// Escaping of text written into HTML that the program builds itself.
#pragma once

#include <QString>

// Text content of an element: "&", "<" and ">" become entities, quotes stay as they are, so the
// text round-trips through Qt's rich-text reader unchanged.
QString html_escape(const QString& text);
// The text with its HTML character references ("&amp;", "&#233;", "&#x2014;") replaced by the
// characters they stand for. Numeric references and the common named ones are decoded; a
// reference that is unknown, unterminated or out of range stays as it stands.
QString decode_html_entities(const QString& text);
