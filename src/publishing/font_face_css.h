// The @font-face rules that point the renderer at the font files of a book or screenplay family
// of the shared font tables. Fonts go in as file addresses, never inline data, so the renderer
// parses and keeps each font once across renders. Safe to call from any thread.
#pragma once

#include <QString>

// `text` as a CSS string in single quotes that is safe inside a style block: backslashes and
// quotes escaped, and angle brackets and line breaks as hexadecimal escapes, so no name can end
// the string, the rule or the block.
QString css_quoted(const QString& text);

// The BOOK_FONTS key of a family name: "Torvel " in front of a book family (in any case) is
// dropped, so "Torvel Lora" is Lora, while "Torvel Clarity" stays a screenplay name.
QString book_font_key(const QString& family);

// The rules of a BOOK_FONTS family (found through book_font_key), one per face found (regular,
// bold, italic, bold italic), on separate lines; empty for a family the table lacks. The rules
// declare `declared_family` when given, so that they match the name a stylesheet asks for;
// else the table's key.
QString build_book_font_face_css(const QString& family, const QString& declared_family = {});

// The same for a SCREENPLAY_FONTS family: regular and bold.
QString build_screenplay_font_face_css(const QString& family);

// The file address ("file:///...") of a font file given relative to the asset tree, or "" when
// it cannot be found. Answers are remembered for the life of the process, misses included.
QString _font_file_to_data_uri(const QString& relative_path);

// The shipped resource folder; the working folder when that is not known.
QString _app_root();
