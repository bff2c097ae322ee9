// Word counts of scene HTML, as the text reads once Qt's rich-text document renders it plain.
#pragma once

#include <QString>

// The number of whitespace-separated words in the plain text of `html`. Counts are remembered
// per text, so saving a large project again only counts the scenes that changed.
int count_words_in_html(const QString& html);
