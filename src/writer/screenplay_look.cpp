/*
 * Turns a paragraph's element into its layout and back. The element is kept in the block's user
 * state; from it and the element above come the margins and alignment on a given grid.
 * restore_elements goes the other way for a whole document: it recognises each paragraph from its
 * text, margins and state, writes the state back and stamps the live layout. stamp_stored_form
 * lays a copy out on the stored grid instead. Both work from top to bottom, since a paragraph's
 * top margin can depend on the one before it.
 */
#include "writer/screenplay_look.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Set on the paragraphs laid out on the live grid. Paragraphs read from HTML lack it: their
// margins are on the grid of the text they came from.
constexpr int LIVE_GRID_PROPERTY = QTextFormat::UserProperty + 1;

// A cursor selecting the text of `block`. Placed by position: moving to the block's end would
// lay the block out first.
QTextCursor selecting_text_of(const QTextBlock& block)
{
    QTextCursor cursor(block);
    // A block's length counts its separator: a four-letter paragraph has length 5, and its text
    // ends 4 past its start.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    return cursor;
}

}  // namespace

std::optional<ElementType> paragraph_element(const QTextBlock& block)
{
    return element_of_user_state(block.userState());
}

bool is_upper_cased_element(ElementType element)
{
    return element == ElementType::SCENE || element == ElementType::CHARACTER;
}

// With a line height of 24, a scene heading gets 24 and a cue 12. Action gets 0 at the top of the
// document or after action, 12 after a heading and 24 after any other element.
double element_top_margin(ElementType element, std::optional<ElementType> previous, const ScreenplayGrid& grid)
{
    switch (element) {
    case ElementType::SCENE:
        return grid.line_height;
    case ElementType::ACTION:
        if (!previous || previous == ElementType::ACTION)
            return 0.0;
        return previous == ElementType::SCENE ? grid.line_height / 2 : grid.line_height;
    case ElementType::CHARACTER:
        return grid.line_height / 2;
    case ElementType::DIALOGUE:
    case ElementType::PARENTHETICAL:
    case ElementType::TRANSITION:
        break;
    }
    return 0.0;
}

// A paragraph without an element is laid out as action. A transition shares action's left margin
// and differs by its right alignment.
QTextBlockFormat element_block_format(std::optional<ElementType> element, std::optional<ElementType> previous,
                                      const ScreenplayGrid& grid)
{
    const ElementType type = element.value_or(ElementType::ACTION);
    QTextBlockFormat format;
    format.setTopMargin(element_top_margin(type, previous, grid));
    format.setBottomMargin(0);
    format.setAlignment(type == ElementType::TRANSITION ? Qt::AlignRight : Qt::AlignLeft);
    switch (type) {
    case ElementType::SCENE:
        format.setLeftMargin(grid.scene_left_px());
        break;
    case ElementType::ACTION:
    case ElementType::TRANSITION:
        format.setLeftMargin(grid.action_left_px());
        break;
    case ElementType::CHARACTER:
        format.setLeftMargin(grid.character_left_px());
        break;
    case ElementType::DIALOGUE:
        format.setLeftMargin(grid.dialogue_left_px());
        format.setRightMargin(grid.dialogue_right_px());
        break;
    case ElementType::PARENTHETICAL:
        format.setLeftMargin(grid.parenthetical_left_px());
        format.setRightMargin(grid.dialogue_right_px());
        break;
    }
    return format;
}

std::optional<ElementType> recognise_paragraph(const QTextBlock& block, const ScreenplayGrid& html_grid,
                                               const ScreenplayGrid& live_grid)
{
    const QTextBlockFormat format = block.blockFormat();
    const ScreenplayGrid& grid = format.boolProperty(LIVE_GRID_PROPERTY) ? live_grid : html_grid;
    return recognise_element({block.text(), {format.leftMargin(), format.rightMargin()}, block.userState()},
                             CueColumns{grid.character_left_px(), grid.dialogue_left_px(), grid.dialogue_right_px()});
}

// The states of this block and of the one above must be set before this runs. The new format
// replaces the old one whole, so margins read from HTML do not linger, and the property makes
// recognise_paragraph measure by the live grid next time.
void stamp_paragraph_layout(const QTextBlock& block, const ScreenplayGrid& grid)
{
    QTextBlockFormat format = element_block_format(paragraph_element(block), paragraph_element(block.previous()), grid);
    format.setProperty(LIVE_GRID_PROPERTY, true);
    QTextCursor cursor(block);
    cursor.setBlockFormat(format);
    cursor.setBlockCharFormat(QTextCharFormat());
}

void stamp_paragraph(const QTextBlock& block, const ScreenplayLook& look)
{
    // The layout is stamped even without a screenplay font, so the grid follows the zoom.
    stamp_paragraph_layout(block, look.grid);
    const std::optional<QTextCharFormat>& face = look.face_of(paragraph_element(block));
    // An empty paragraph has length 1, just the separator, so there is no text to format.
    if (face && block.length() > 1)
        selecting_text_of(block).mergeCharFormat(*face);
}

void restore_elements(QTextDocument& document, const ScreenplayGrid& html_grid, const ScreenplayLook& look)
{
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Recognition comes first, while the original margins are still there; stamping overwrites
        // them. A paragraph that is not recognised becomes action.
        const ElementType element = recognise_paragraph(block, html_grid, look.grid).value_or(ElementType::ACTION);
        block.setUserState(element_user_state(element));
        if (is_upper_cased_element(element)) {
            const QString text = block.text();
            // Text already in capitals is not rewritten, which spares the document an edit.
            if (const QString upper = text.toUpper(); upper != text)
                selecting_text_of(block).insertText(upper);
        }
        stamp_paragraph(block, look);
    }
    edit.endEditBlock();
}

void stamp_stored_form(QTextDocument& copy, const QList<int>& user_states, const ScreenplayGrid& stored_grid)
{
    QTextCharFormat stored_size;
    stored_size.setFontPointSize(STORED_POINT_SIZE);
    QTextCursor cursor(&copy);
    cursor.beginEditBlock();
    std::optional<ElementType> previous;
    qsizetype index = 0;
    // States and paragraphs are paired by position, and the loop stops at the shorter of the two;
    // paragraphs beyond the list keep the format they had.
    for (QTextBlock block = copy.begin(); block.isValid() && index < user_states.size();
         block = block.next(), ++index) {
        const std::optional<ElementType> element = element_of_user_state(user_states[index]);
        block.setUserState(user_states[index]);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(element_block_format(element, previous, stored_grid));
        if (block.length() > 1)
            selecting_text_of(block).mergeCharFormat(stored_size);
        previous = element;
    }
    cursor.endEditBlock();
}

// The states are in document order, one for each paragraph, which is the pairing stamp_stored_form
// relies on.
QList<int> paragraph_user_states(const QTextDocument& document)
{
    QList<int> states;
    states.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        states.append(block.userState());
    return states;
}
