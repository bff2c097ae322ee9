// The fonts a published document needs: the CSS font stack of a family, the families a style
// or a book's insert tokens name, and the @font-face rules that give the renderer their files.
#pragma once

#include "model/story_tree.h"
#include "model/style_lookup.h"

#include <QSet>
#include <QString>

// "'<family>', serif", a book family given with the "Torvel " prefix under its own name.
QString _font_stack(const QString& family);

// The families a style names: its headings, paragraphs, lists and table, the table caption, the
// image label and the three text parts of the styled box. Empty for anything but a record.
QSet<QString> _styles_dict_fonts(const Style& style);

// The families of the style "default" and of every style an insert token of the book names.
QSet<QString> _insert_style_fonts(const Book* book);

// The rules of the book families among `families` (other names are left out), one family after
// the other in name order.
QString _book_font_faces_css(const QSet<QString>& families);

// The rules of "Courier Prime", which prints scene and page numbers, and of the chosen
// screenplay family.
QString _screenplay_font_faces_css(const QString& family);
