/*
 * Builds the text surface of the screenplay editor and carries script text in and out of it. HTML
 * comes in through setHtml or a prepared fragment, each paragraph is given an element in its block
 * user state, and layout and font are then stamped from that element. Text goes out through a copy
 * stamped on the stored grid, so saving leaves the live document alone. Zoom and font changes
 * alter the shared grid, point size or family first and restamp the paragraphs afterwards, because
 * look() reads those fields. Undo works with snapshots of the whole document, each kept with the
 * grid it was laid out on.
 */
#include "writer/screenplay_edit.h"

#include "model/app_settings.h"
#include "model/font_tables.h"
#include "platform/guarded.h"
#include "platform/rounding.h"
#include "writer/document_range.h"
#include "writer/editor_module.h"
#include "writer/extra_selection_layers.h"
#include "writer/paragraph_snapshot.h"
#include "writer/screenplay_completer.h"
#include "writer/screenplay_look.h"
#include "writer/text_preparation.h"
#include "writer/writer_host.h"

#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcScreenplayEdit, "writer.screenplay_edit")

namespace {

// Tried in this order by QFont. Both grids are measured from this list and not from the family the
// writer picks, so changing the family leaves the columns where they are.
const QStringList BASE_FONT_FAMILIES{"Courier Prime", "Courier New", "Menlo", "Monaco", "Courier", "monospace"};

const QString DEFAULT_SCREENPLAY_FAMILY = QStringLiteral("Courier Prime");

// A paragraph without an element counts as ACTION, so Tab there gives CHARACTER. The cases that
// only break share the ACTION result below the switch.
ElementType element_after_tab(std::optional<ElementType> element)
{
    switch (element.value_or(ElementType::ACTION)) {
    case ElementType::SCENE:
        return ElementType::ACTION;
    case ElementType::ACTION:
        return ElementType::CHARACTER;
    case ElementType::CHARACTER:
        return ElementType::DIALOGUE;
    case ElementType::DIALOGUE:
    case ElementType::PARENTHETICAL:
    case ElementType::TRANSITION:
        break;
    }
    return ElementType::ACTION;
}

// Tells what the paragraph opened by Enter becomes. DIALOGUE leads back to CHARACTER, so a
// conversation alternates between cue and speech; a paragraph without an element is treated as
// ACTION and is followed by another ACTION.
ElementType element_after_enter(std::optional<ElementType> element)
{
    switch (element.value_or(ElementType::ACTION)) {
    case ElementType::CHARACTER:
    case ElementType::PARENTHETICAL:
        return ElementType::DIALOGUE;
    case ElementType::DIALOGUE:
        return ElementType::CHARACTER;
    case ElementType::SCENE:
    case ElementType::ACTION:
    case ElementType::TRANSITION:
        break;
    }
    return ElementType::ACTION;
}

}  // namespace

// The order matters: setElementType stamps the first paragraph through look(), which needs the
// family from _register_fonts and the grid and point size from _apply_zoom.
ScreenplayEdit::ScreenplayEdit(WriterHost* main_window, QWidget* parent) : QTextEdit(parent), main_window(main_window)
{
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
    setAcceptRichText(true);
    setWordWrapMode(QTextOption::WordWrap);
    // The page keeps its width in columns whatever the widget's width.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt's own undo stack is off because history_ keeps the undo states. The edit blocks used
    // below still group changes into one layout pass and one notification.
    document()->setUndoRedoEnabled(false);
    stored_grid_ = ScreenplayGrid::stored(_base_font(STORED_POINT_SIZE));
    _register_fonts();
    _apply_zoom(100);
    setElementType(ElementType::SCENE);
    // Stamping the first paragraph changed the document, and a new editor has to start out
    // unmodified.
    document()->setModified(false);
    // Connected last so that the set-up above does not run these handlers. updateCursorFormat goes
    // first, which gives the paragraph an element before the popups are checked.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        updateCursorFormat();
        _check_completers_after_caret_move();
    });
}

ScreenplayEdit::~ScreenplayEdit() = default;

QFont ScreenplayEdit::_base_font(double point_size) const
{
    QFont font;
    font.setFamilies(BASE_FONT_FAMILIES);
    font.setPointSizeF(point_size);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// The family from the settings has to pass two tests: the font table must know it, else the
// default is taken, and it must be among the families offered, else the first of those is taken.
// first() relies on that list not being empty.
void ScreenplayEdit::_register_fonts()
{
    font_families = screenplay_font_families();
    const QString wanted =
        main_window ? main_window->writer_settings().string("default_screenplay_font_family", DEFAULT_SCREENPLAY_FAMILY)
                    : DEFAULT_SCREENPLAY_FAMILY;
    current_font_family = font_tables().SCREENPLAY_FONTS.contains(wanted) ? wanted : DEFAULT_SCREENPLAY_FAMILY;
    if (!font_families.contains(current_font_family))
        current_font_family = font_families.first();
    // Only the family shown is registered; the others are when the writer picks them.
    screenplay_font_faces(current_font_family);
}

// Uses the stored grid and stored size, so the result is the same at every zoom.
ScreenplayMetrics ScreenplayEdit::screenplay_metrics() const
{
    return metrics_of_grid(stored_grid_, current_font_family, STORED_POINT_SIZE, QStringLiteral("live_editor"));
}

// The editor's own scene wins over the host's current one. The result is null when there is
// neither, so callers have to test it.
std::shared_ptr<Scene> ScreenplayEdit::_shown_scene() const
{
    if (current_item)
        return current_item;
    return main_window ? main_window->writer_current_scene() : nullptr;
}

// ---- Stored form ----

std::unique_ptr<QTextDocument> ScreenplayEdit::_stored_form() const
{
    // Stamping works on a clone, so the live layout and modified flag stay as they are. The
    // element states are read from the live document and passed in separately, so they need not
    // survive the cloning.
    std::unique_ptr<QTextDocument> stored(document()->clone());
    stored->setDefaultFont(_base_font(STORED_POINT_SIZE));
    stamp_stored_form(*stored, paragraph_user_states(*document()), stored_grid_);
    return stored;
}

QString ScreenplayEdit::stored_html() const { return _stored_form()->toHtml(); }

std::function<QString()> ScreenplayEdit::stored_html_writer(std::function<void(const QTextDocument&)> read_copy) const
{
    DocumentSettings settings = DocumentSettings::of(*document());
    settings.default_font = _base_font(STORED_POINT_SIZE);
    // Qt's own copy, which the clone of stored_html() makes too, only for what the quick one
    // cannot copy.
    std::optional<ParagraphSnapshot> paragraphs = ParagraphSnapshot::of(*document());
    // Left empty when the quick snapshot succeeded, so that the text is not copied twice.
    QTextDocumentFragment copy = paragraphs ? QTextDocumentFragment() : QTextDocumentFragment(document());
    // Everything is captured by value, and neither this editor nor its document is touched inside.
    // That is what lets the function run later on another thread while the writer goes on typing;
    // a capture of `this` would break it.
    return [paragraphs = std::move(paragraphs), copy = std::move(copy), states = paragraph_user_states(*document()),
            settings = std::move(settings), grid = stored_grid_, read_copy = std::move(read_copy)] {
        QTextDocument stored;
        settings.apply_to(stored);
        if (paragraphs)
            paragraphs->build(stored);
        else
            QTextCursor(&stored).insertFragment(copy);
        // Called before the stamping, so the reader sees the paragraphs with the live layout and
        // not the stored one.
        if (read_copy)
            read_copy(stored);
        stamp_stored_form(stored, states, grid);
        return stored.toHtml();
    };
}

QString ScreenplayEdit::stored_html_of_range(int from, int to) const
{
    // The whole document is put into stored form before the range is cut out, so the cost follows
    // the length of the script and not that of the range.
    return document_range(*_stored_form(), from, to)->toHtml();
}

void ScreenplayEdit::show_stored_text(const QString& html)
{
    load_stored_html(html);
    set_selection_layer(*this, SelectionLayer::Search, {});
    guarded(lcScreenplayEdit(),
            "restore_block_data_from_margins after a load failed — screenplay element types may be wrong",
            [this] { restore_block_data_from_margins(); });
    // These two come last because recognising the elements restamps paragraphs, which would leave
    // the document modified.
    _clear_undo_history();
    document()->setModified(false);
}

TextPreparation ScreenplayEdit::preparation_for(const QString& html) const
{
    // The function holds copies of the stored grid and of the look as they are at this call, and
    // does not use the editor, so a worker can run it.
    return {html,
            DocumentSettings::of(*document()),
            {},
            [stored_grid = stored_grid_, look = look()](QTextDocument& prepared) {
                restore_elements(prepared, stored_grid, look);
            }};
}

void ScreenplayEdit::show_prepared_text(const QTextDocumentFragment& text)
{
    hide_completers();
    {
        // The hold lasts only while the text is replaced and ends with this scope.
        const TextSpelling::Hold spelling_held(spelling);
        take_prepared_text(*this, text);
    }
    set_selection_layer(*this, SelectionLayer::Search, {});
    // The paragraphs arrive already recognised and stamped, so only the typing format at the caret
    // is left to set.
    _take_caret_face();
    _clear_undo_history();
    document()->setModified(false);
    viewport()->update();
}

void ScreenplayEdit::load_stored_html(const QString& html)
{
    hide_completers();
    setHtml(html);
}

// ---- Elements ----

std::optional<ElementType> ScreenplayEdit::element_of(const QTextBlock& block) { return paragraph_element(block); }

std::optional<ElementType> ScreenplayEdit::getCurrentElement() const { return element_of(textCursor().block()); }

void ScreenplayEdit::_set_element(const QTextBlock& block, ElementType element)
{
    // setUserState is not const, hence the copy. A QTextBlock is only a handle, so the state still
    // lands in the document's paragraph.
    QTextBlock(block).setUserState(element_user_state(element));
}

void ScreenplayEdit::setElementType(ElementType element)
{
    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    const QTextBlock block = edit.block();
    const QString text = block.text();
    const int offset = edit.positionInBlock();
    std::optional<int> caret;
    // Written before the stamping below, which reads the element back from the paragraph.
    _set_element(block, element);
    if (element == ElementType::PARENTHETICAL) {
        const QString trimmed = text.trimmed();
        const bool wrap = !trimmed.startsWith(QLatin1Char('('));
        const QString parenthetical = wrap ? QLatin1Char('(') + trimmed + QLatin1Char(')') : trimmed;
        if (parenthetical != text) {
            _replace_block_text(block, parenthetical);
            // With brackets added, the caret goes just before the closing one: "softly" becomes
            // "(softly)", 8 characters, caret at 7; an empty paragraph becomes "()" with the caret
            // at 1. If only surrounding spaces were trimmed, the old offset is kept but limited to
            // the shorter text.
            caret = wrap ? int(parenthetical.size()) - 1 : std::min(offset, int(parenthetical.size()));
        }
    } else if (is_upper_cased_element(element) && text != text.toUpper()) {
        _replace_block_text(block, text.toUpper());
        caret = offset;
    }
    _apply_element_font(block);
    // The space above a paragraph depends on the element before it, so the paragraph below has to
    // follow this change.
    _set_next_top_margin(block.next(), element);
    // Replacing the text moves the caret, so it is put back explicitly. When the text was left
    // alone, the caret and any selection stay untouched.
    if (caret) {
        QTextCursor moved(block);
        moved.setPosition(block.position() + *caret);
        setTextCursor(moved);
    }
    edit.endEditBlock();
    ensureCursorVisible();
    emit element_changed();
}

void ScreenplayEdit::cycleElement() { setElementType(element_after_tab(getCurrentElement())); }

void ScreenplayEdit::insertNewBlock()
{
    // Read before the split, while the caret is still in the old paragraph.
    const std::optional<ElementType> current = getCurrentElement();
    const ElementType next = element_after_enter(current);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertBlock();
    // setElementType works on the editor's own caret, so that has to be in the new paragraph
    // first. Its edit block nests in this one, and the split and the restyling count as one
    // change.
    setTextCursor(cursor);
    setElementType(next);
    cursor.endEditBlock();
    // Set only when Enter closes a DIALOGUE paragraph, not when a CHARACTER paragraph comes about
    // through setElementType alone.
    if (current == ElementType::DIALOGUE && next == ElementType::CHARACTER)
        _dialogue_just_ended_pending = true;
}

void ScreenplayEdit::insertParentheticalBlock()
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("()"));
    const QTextBlock block = cursor.block();
    // Set directly, as the brackets are already in place, and before the caret is moved in, so
    // that updateCursorFormat finds an element and does not infer one.
    _set_element(block, ElementType::PARENTHETICAL);
    _apply_element_font(block);
    cursor.setPosition(block.position() + 1);
    setTextCursor(cursor);
    cursor.endEditBlock();
    emit element_changed();
}

void ScreenplayEdit::updateBlockFormat(const QTextBlock& block) { stamp_paragraph_layout(block, grid_); }

// `element` is that of the paragraph above `next`. Only the top margin changes, the rest of the
// format is kept, and a `next` without an element is measured as ACTION.
void ScreenplayEdit::_set_next_top_margin(const QTextBlock& next, ElementType element)
{
    if (!next.isValid())
        return;
    QTextBlockFormat format = next.blockFormat();
    format.setTopMargin(element_top_margin(element_of(next).value_or(ElementType::ACTION), element, grid_));
    QTextCursor(next).setBlockFormat(format);
}

void ScreenplayEdit::_replace_block_text(const QTextBlock& block, const QString& text)
{
    QTextCursor cursor(block);
    // length() counts the paragraph separator, so one is taken off: "HELLO" has length 6 and 5
    // characters are selected. Selecting the separator too would merge this paragraph with the
    // next and lose its element.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void ScreenplayEdit::_remove_blank_block(const QTextBlock& blank)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The selection runs from the break before the blank to the end of its text. With "AB" at 0
    // and an empty paragraph at 3, it covers 2 to 3, which is just that break.
    if (blank.previous().isValid()) {
        // Removing the break before it folds it into the paragraph above, whose layout stays.
        cursor.setPosition(blank.position() - 1);
        cursor.setPosition(blank.position() + blank.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        // The first paragraph: the one below moves up into its place and keeps its own layout.
        const QTextBlock next = blank.next();
        // Format and element are read before the removal, since the merged paragraph would
        // otherwise keep those of the blank. This branch needs a paragraph below;
        // checkForSceneHeading passes the one above the caret's, so there is one.
        const QTextBlockFormat format = next.blockFormat();
        const std::optional<ElementType> element = element_of(next);
        cursor.setPosition(0);
        cursor.setPosition(blank.length(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(format);
        if (element)
            _set_element(cursor.block(), *element);
    }
    cursor.endEditBlock();
}

void ScreenplayEdit::checkForSceneHeading()
{
    const QTextBlock block = textCursor().block();
    // Compared in upper case, so "int. kitchen" counts as well. Only the text is tested here, not
    // the paragraph's present element.
    const QString upper = block.text().toUpper();
    if (!upper.startsWith(QLatin1String("INT.")) && !upper.startsWith(QLatin1String("EXT.")))
        return;
    setElementType(ElementType::SCENE);
    const QTextBlock previous = textCursor().block().previous();
    const std::optional<ElementType> previous_element = element_of(previous);
    // Only a blank without an element or with ACTION is dropped; an empty paragraph of another
    // element stays.
    if (previous.isValid() && is_blank_block(previous)
        && (!previous_element || previous_element == ElementType::ACTION)) {
        _remove_blank_block(previous);
        _action_skipped_line_pending = false;
        // A different paragraph now stands above the heading, and its top margin depends on that
        // one.
        updateBlockFormat(textCursor().block());
    }
}

std::optional<ElementType> ScreenplayEdit::_infer_element_for_block(const QTextBlock& block) const
{
    return recognise_paragraph(block, stored_grid_, grid_);
}

void ScreenplayEdit::restore_block_data_from_margins() { _restore_elements(stored_grid_); }

void ScreenplayEdit::_restore_elements(const ScreenplayGrid& html_grid)
{
    // look() is the live look, while `html_grid` is the grid the margins were written on; the two
    // differ after a zoom change or when stored text is loaded.
    restore_elements(*document(), html_grid, look());
    _take_caret_face();
    viewport()->update();
}

void ScreenplayEdit::refresh_block_data_after_undo()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // ACTION is the last resort for a paragraph that carries nothing and from which nothing
        // can be inferred, such as an untyped blank one. After the loop every paragraph has an
        // element.
        if (const std::optional<ElementType> element = _infer_element_for_block(block))
            _set_element(block, *element);
        else if (!element_of(block))
            _set_element(block, ElementType::ACTION);
    }
}

// ---- Fonts ----

ScreenplayLook ScreenplayEdit::look() const
{
    ScreenplayLook look{grid_, std::nullopt, std::nullopt};
    const ScreenplayFontFaces faces = screenplay_font_faces(current_font_family);
    // Without loaded faces the look holds only the grid, so both faces stay unset and
    // _take_caret_face has nothing to merge.
    if (!faces.loaded())
        return look;
    const auto face = [this](const QString& family, QFont::Weight weight) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        format.setFontPointSize(round_half_even(current_font_point_size));
        format.setFontWeight(weight);
        return format;
    };
    look.regular = face(faces.regular_family, QFont::Normal);
    look.bold = face(faces.bold_family, QFont::Bold);
    return look;
}

void ScreenplayEdit::_apply_element_font(const QTextBlock& block)
{
    stamp_paragraph(block, look());
    // The format for typing belongs to the editor's caret and not to the paragraph, so it is
    // refreshed separately.
    if (textCursor().block() == block)
        _take_caret_face();
}

void ScreenplayEdit::_take_caret_face()
{
    // With a selection, mergeCurrentCharFormat would restyle the selected text instead of only
    // setting what is typed next.
    if (textCursor().hasSelection())
        return;
    if (const std::optional<QTextCharFormat> face = look().face_of(element_of(textCursor().block())))
        mergeCurrentCharFormat(*face);
}

void ScreenplayEdit::updateCursorFormat()
{
    // Stamping a paragraph can signal a caret move and lead back here; the flag ends that
    // recursion.
    if (updating_cursor_format_)
        return;
    const QScopedValueRollback guard(updating_cursor_format_, true);
    const QTextBlock block = textCursor().block();
    if (!element_of(block)) {
        _set_element(block, _infer_element_for_block(block).value_or(ElementType::ACTION));
        _apply_element_font(block);
        return;
    }
    // Typing takes the element's font; moving the caret changes nothing in the text.
    _take_caret_face();
}

void ScreenplayEdit::_on_font_changed(const QString& name)
{
    if (!font_families.contains(name))
        return;
    // Set before the loop, because each paragraph is stamped through look(), which reads it. The
    // grid is not measured again.
    current_font_family = name;
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        _apply_element_font(block);
    edit.endEditBlock();
    updateCursorFormat();
    viewport()->update();
}

void ScreenplayEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    // A script shows: the font box may be used next, and a family it offers should not make the
    // writer wait for its files.
    register_screenplay_fonts_ahead();
}

// ---- Zoom ----

void ScreenplayEdit::_apply_zoom(int percent)
{
    zoom_percent_ = std::clamp(percent, MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
    const double factor = zoom_percent_ / 100.0;
    // The size is a whole number of points, never under 6: 130 % gives 15.6 and so 16, 50 % gives
    // 6. The grid is measured from this rounded font, so columns match the glyphs rather than the
    // exact percentage.
    const int point_size = std::max(6, round_half_even_int(_BASE_FONT_POINT_SIZE * factor));
    const QFont font = _base_font(point_size);
    grid_ = ScreenplayGrid::of_font(font);
    current_font_point_size = point_size;
    setViewportMargins(round_half_even_int(_BASE_VIEWPORT_MARGINS.left() * factor),
                       round_half_even_int(_BASE_VIEWPORT_MARGINS.top() * factor),
                       round_half_even_int(_BASE_VIEWPORT_MARGINS.right() * factor),
                       round_half_even_int(_BASE_VIEWPORT_MARGINS.bottom() * factor));
    setFont(font);
    // The document margin on both sides is added and the sum rounded up, so that the last column
    // of the page is not lost to wrapping.
    setLineWrapColumnOrWidth(int(std::ceil(grid_.page_width_px() + 2 * document()->documentMargin())));
    QWidget* page = parentWidget();
    // Only a container with a fixed horizontal policy is resized. page_width() reads grid_ and
    // zoom_percent_, so both must be up to date by now.
    if (page && page->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed) {
        page->setMinimumWidth(page_width());
        page->setMaximumWidth(page_width());
    }
}

int ScreenplayEdit::page_width() const
{
    // The side room grows with the zoom: 190 pixels at 100 % become 285 at 150 %.
    return round_half_even_int(grid_.page_width_px() + PAGE_SIDE_ROOM * zoom_percent_ / 100.0);
}

void ScreenplayEdit::reveal_caret_sideways(QScrollArea& area) const
{
    if (!area.widget())
        return;
    const int caret = viewport()->mapTo(area.widget(), cursorRect().center()).x();
    QScrollBar* bar = area.horizontalScrollBar();
    const int shown = area.viewport()->width();
    // The bar moves only when the caret comes closer than the room to an edge. With the caret at
    // 500, a pane 400 wide and the bar at 0, 560 exceeds 400 and the bar goes to 160, which leaves
    // 60 pixels to the right. QScrollBar limits values to its range.
    if (caret - CARET_SIDE_ROOM < bar->value())
        bar->setValue(caret - CARET_SIDE_ROOM);
    else if (caret + CARET_SIDE_ROOM > bar->value() + shown)
        bar->setValue(caret + CARET_SIDE_ROOM - shown);
}

void ScreenplayEdit::set_zoom_level(int percent)
{
    // Restamping marks the document modified, but zoom is only a view setting, so the flag is
    // saved here and put back after the loop.
    const bool modified = document()->isModified();
    _apply_zoom(percent);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        _apply_element_font(block);
    edit.endEditBlock();
    document()->setModified(modified);
    updateCursorFormat();
    viewport()->update();
}

// ---- Undo history ----

ScreenplaySnapshot ScreenplayEdit::_present_state() const
{
    // The HTML has live-grid margins, so the grid goes with it; after a zoom change those margins
    // could not be read against the new one.
    return {toHtml(), textCursor().position(), grid_};
}

void ScreenplayEdit::_snapshot()
{
    // Putting back a snapshot changes the text too, and must not be recorded as a new state.
    if (!applying_snapshot_)
        history_.push(_present_state());
}

void ScreenplayEdit::_do_undo()
{
    // Tested first because _present_state writes the whole document as HTML, which would be wasted
    // with nothing to undo.
    if (history_.undo_count() == 0)
        return;
    if (const std::optional<ScreenplaySnapshot> snapshot = history_.undo(_present_state()))
        _apply_snapshot(*snapshot);
}

void ScreenplayEdit::_do_redo()
{
    if (history_.redo_count() == 0)
        return;
    if (const std::optional<ScreenplaySnapshot> snapshot = history_.redo(_present_state()))
        _apply_snapshot(*snapshot);
}

void ScreenplayEdit::_clear_undo_history() { history_.clear(); }

void ScreenplayEdit::_apply_snapshot(const ScreenplaySnapshot& snapshot)
{
    const QScopedValueRollback guard(applying_snapshot_, true);
    hide_completers();
    setHtml(snapshot.html);
    guarded(lcScreenplayEdit(), "ScreenplayEdit: recognising the elements after undo failed",
            [&] { _restore_elements(snapshot.grid); });
    QTextCursor caret(document());
    // characterCount() includes the final separator, so the last valid position is one less; an
    // empty document gives 0.
    caret.setPosition(std::clamp(snapshot.caret, 0, document()->characterCount() - 1));
    setTextCursor(caret);
    ensureCursorVisible();
    // An undo is an edit of the scene like any other.
    document()->setModified(true);
}

#include "moc_screenplay_edit.cpp"
