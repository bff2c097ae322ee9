// How the screenplay editor lays out and sets its paragraphs (the grid and the faces in use) and
// the passes that stamp them on a document. The passes touch nothing but the document they are
// given, so a long script is recognised and stamped as well off the GUI thread as in the editor.
#pragma once

#include "interchange/screenplay_grid.h"
#include "model/screenplay_elements.h"

#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

class QTextBlock;
class QTextDocument;

struct ScreenplayLook {
    ScreenplayGrid grid;  // the live grid the paragraphs are laid out on
    // The screenplay family's faces at the live size; none while no screenplay font is loaded.
    std::optional<QTextCharFormat> regular;
    std::optional<QTextCharFormat> bold;

    // Scene headings are bold, everything else regular.
    const std::optional<QTextCharFormat>& face_of(std::optional<ElementType> element) const
    {
        return element == ElementType::SCENE ? bold : regular;
    }
};

// The element a paragraph carries as its block user state; none for a paragraph without one.
std::optional<ElementType> paragraph_element(const QTextBlock& block);
bool is_upper_cased_element(ElementType element);

// The space above a paragraph of `element` that follows one of `previous`.
double element_top_margin(ElementType element, std::optional<ElementType> previous, const ScreenplayGrid& grid);
// The whole layout of a paragraph of `element` (Action when none) after one of `previous`.
QTextBlockFormat element_block_format(std::optional<ElementType> element, std::optional<ElementType> previous,
                                      const ScreenplayGrid& grid);

// The element a paragraph carries, else the one its text and margins say; none for a blank
// paragraph without one. Paragraphs stamped on the live grid are measured against `live_grid`,
// the others (read from HTML) against `html_grid`.
std::optional<ElementType> recognise_paragraph(const QTextBlock& block, const ScreenplayGrid& html_grid,
                                               const ScreenplayGrid& live_grid);
// Re-stamps a paragraph's layout from its element on the look's grid and clears its own character
// format, without touching its text.
void stamp_paragraph_layout(const QTextBlock& block, const ScreenplayGrid& grid);
// The layout, and the paragraph's text set in its element's face.
void stamp_paragraph(const QTextBlock& block, const ScreenplayLook& look);
// Gives every paragraph the element it carries, else the one its text and margins say (Action for
// a blank one), upper-cases headings and cues, and stamps every paragraph, as one edit.
void restore_elements(QTextDocument& document, const ScreenplayGrid& html_grid, const ScreenplayLook& look);

// Turns `copy`, a copy of an editor's document, into the stored form: every paragraph carries its
// element from `user_states` (the editor's paragraphs' states, which a copy loses for empty
// paragraphs) and is laid out on `stored_grid` at the stored size.
void stamp_stored_form(QTextDocument& copy, const QList<int>& user_states, const ScreenplayGrid& stored_grid);
// The user state of every paragraph of `document`, in order.
QList<int> paragraph_user_states(const QTextDocument& document);
