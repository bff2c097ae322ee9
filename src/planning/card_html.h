// A card's text as it is stored: lean HTML made from the card editor's document, its paragraphs
// separated by line breaks and its bold and italic runs as <b> and <i>, so cards stay small in
// the project file and read the same in every view that shows them.
#pragma once

#include <QString>

// The storage form of the editor's full HTML: the body's content without paragraph frames,
// each paragraph ending in a line break, no line breaks at either end, styled runs as tags.
QString _sanitize_card_html(const QString& html);

// Each styled span holding text only becomes that text, in <b> when the style makes it bold and
// <i> (inside the bold) when it makes it italic; the span's other properties are dropped with it.
QString convert_to_tags(const QString& html);
