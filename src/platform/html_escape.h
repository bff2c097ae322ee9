// Escaping of text written into HTML that the program builds itself.
#pragma once

#include <QString>

// Where escaped text goes. In element text quotes stay as they are, so the text round-trips
// through Qt's rich-text reader unchanged; in an attribute value (either quote) and in documents
// built for the renderer from the writer's texts both quote characters become entities too.
enum class HtmlEscapeMode { Text, Quotes };

// "&", "<" and ">" become entities, and the quotes as `mode` says.
QString html_escape(const QString& text, HtmlEscapeMode mode = HtmlEscapeMode::Text);
// Which character references a decoding replaces: numeric ones ("&#233;", "&#x2014;") only leave
// the text's markup and escapes ("&lt;", "&amp;") as they stand.
enum class HtmlReferences { All, NumericOnly };

// The text with its HTML character references ("&amp;", "&#233;", "&#x2014;") replaced by the
// characters they stand for. Numeric references and the common named ones are decoded; a
// reference that is unknown, unterminated or out of range stays as it stands.
QString decode_html_entities(const QString& text, HtmlReferences references = HtmlReferences::All);
