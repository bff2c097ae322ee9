// Word and line counts of plain text, and of scene HTML as the text reads once Qt's rich-text
// document renders it plain.
#pragma once

#include <QString>
#include <QStringView>

// Runs of non-white-space; a paragraph break counts as white space.
int count_words(QStringView text);

// The number of whitespace-separated words in the plain text of `html`, read in one pass over the
// text without building a document: a save counts every scene of the project this way.
int count_words_in_html(const QString& html);

// The lines of that plain text that hold anything but white space, read the same way.
int count_nonblank_lines_in_html(const QString& html);
