// HTML text shared by the boards, the mind map and the card dialogs: escaping typed text, the
// test whether a text is HTML at all, and joining rich-text fragments.
#pragma once

#include "platform/html_escape.h"

#include <QStringList>

// Plain text as one HTML paragraph: escaped, each line break a "<br/>" element.
QString plain_text_as_html_paragraph(const QString& text);

// False for an empty text or one without "<"; true when the first 300 characters, lower-cased,
// hold a document start or one of the common inline and block tags.
bool _looks_like_html(const QString& text);
// The text a reader sees of rich text: tags gone, character references decoded, one line per
// paragraph.
QString html_as_plain_text(const QString& html);
// Text that may have been stored either way as plain text: HTML read as rich text, anything else
// as it stands.
QString plain_form(const QString& text);
// The words of rich text as html_as_plain_text reads them, found without building a document, in
// a small part of the time: for searches that read a whole book. Tags inside a word keep it whole, block
// and line-break tags end it; style sheets, scripts and comments are no text; character references
// are decoded. Only the words are the same: spacing and line breaks may differ.
QString html_words_text(const QString& html);
// True for an empty text or one whose plain text, read as rich text, is only white space.
bool _html_is_empty(const QString& html);

// The non-empty fragments as one rich-text document, each further fragment starting a new
// paragraph after the previous ones; one fragment comes back unchanged, none gives an empty text.
// Fragments are joined as documents, never as strings, so unbalanced markup cannot leak.
QString _concat_html_contents(const QStringList& fragments);
