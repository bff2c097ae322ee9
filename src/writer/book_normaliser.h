// The normaliser: the project's book typography stamped on every paragraph, list item and table
// cell of a document, each in the face, size and spacing of its kind. It touches nothing but the
// document it is given, so the scene editor runs it on its text and a long scene's text gets it
// off the GUI thread before the editor takes the text.
#pragma once

#include "writer/book_typography.h"

#include <QTextBlockFormat>

class QTextDocument;

struct BookLook {
    BookTypography typography;
    // The height of a line of the editor's own font: the unit of paragraph spacing.
    double line_height = 0.0;
};

// Paragraph spacing above and below, in lines of the editor's own font.
inline constexpr double SPACING_BODY_TOP_EM = 0.0;
inline constexpr double SPACING_BODY_BOTTOM_EM = 0.75;
inline constexpr double SPACING_H1_TOP_EM = 1.3;
inline constexpr double SPACING_H1_BOTTOM_EM = 0.55;
inline constexpr double SPACING_H2_TOP_EM = 1.0;
inline constexpr double SPACING_H2_BOTTOM_EM = 0.45;
inline constexpr double SPACING_LIST_TOP_EM = 0.55;
inline constexpr double SPACING_LIST_BOTTOM_EM = 0.2;

// `format` with the vertical spacing of its paragraph kind; list items take the list spacing
// whatever their heading level.
QTextBlockFormat with_paragraph_spacing(QTextBlockFormat format, int heading_level, bool is_list_item,
                                        double line_height);

// The pass over the paragraphs from the one at `from` to the one at `to`, and the tables that
// overlap them, as one edit.
void normalise_book_span(QTextDocument& document, const BookLook& look, int from, int to);
// The whole text in the typography: the body face merged into every character, so bold and italic
// stay, then the pass over everything.
void apply_book_look(QTextDocument& document, const BookLook& look);
// The body face merged into every character: the project's family at the body size.
QTextCharFormat book_body_face(const BookTypography& typography);
