// The screenplay editor's input: keys, mouse and wheel, the context menu, the clipboard and the
// completion popups.
#include "writer/screenplay_edit.h"

#include "interchange/fountain_emphasis.h"
#include "interchange/fountain_lines.h"
#include "interchange/screenplay_html.h"
#include "platform/guarded.h"
#include "writer/comment_menu.h"
#include "writer/editor_module.h"
#include "writer/screenplay_completer.h"
#include "writer/writer_host.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcScreenplayEdit)

namespace {

const QString SCREENPLAY_MODE = QStringLiteral("screenplay");

// Qt sets the keypad modifier on keys of the number pad. It is masked out so that exact
// comparisons hold there too: Shift with the pad's Enter still equals plain Shift in
// _handle_enter.
Qt::KeyboardModifiers without_keypad(const QKeyEvent* event) { return event->modifiers() & ~Qt::KeypadModifier; }

}  // namespace

// ---- Keys ----

void ScreenplayEdit::keyPressEvent(QKeyEvent* event)
{
    // The tests below run in order and the first that takes the key returns, so the place of a
    // shortcut among them matters. The element is read before anything changes, so that Enter and
    // typed text are judged by the paragraph the caret was in when the key went down.
    const std::optional<ElementType> element = getCurrentElement();
    // Both flags last for one key press: reading them clears them, whatever the key is. A Tab that
    // is the very next key sees true; with another key in between it sees false.
    const bool action_skipped_line = std::exchange(_action_skipped_line_pending, false);
    const bool dialogue_just_ended = std::exchange(_dialogue_just_ended_pending, false);
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = without_keypad(event);

    if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
        _do_undo();
        return;
    }
    if ((key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        || (key == Qt::Key_Y && modifiers == Qt::ControlModifier)) {
        _do_redo();
        return;
    }
    // Scene navigation is left out while a popup is open, or it could take a key such as Up or
    // Down before _handle_completer_key moves the highlight with it.
    if (!_completer_visible() && !_scene_completer_visible() && _maybe_navigate_scenes(main_window, event)) {
        event->accept();
        return;
    }
    if (_handle_completer_key(event))
        return;
    // QTextEdit's copy and cut are not virtual, so its own key handling would pass by the versions
    // in this class, and with them the internal clipboard.
    if ((key == Qt::Key_C || key == Qt::Key_X) && has_ctrl_only(event)) {
        key == Qt::Key_C ? copy() : cut();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        _handle_delete(event);
        return;
    }
    if (key == Qt::Key_V && has_ctrl_only(event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Tab) {
        _handle_tab(action_skipped_line, dialogue_just_ended);
        return;
    }
    if (key == Qt::Key_Space || is_enter_key(event))
        on_text_changed();
    if (is_enter_key(event)) {
        _handle_enter(event, element);
        return;
    }
    if (key == Qt::Key_Space)
        _snapshot();
    if (is_printable_key_text(event->text())) {
        _handle_typed_text(event, element);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Returns true when an open popup used up the key; on false keyPressEvent goes on with it as
// usual. The popups are asked for without creating them, so one not yet made is null and is
// skipped. The first visible one decides: a key it has no use for is not offered to the other.
bool ScreenplayEdit::_handle_completer_key(QKeyEvent* event)
{
    for (ScreenplayCompleter* completer :
         {_completer_for(ElementType::CHARACTER, false), _completer_for(ElementType::SCENE, false)}) {
        if (!completer || !completer->isVisible())
            continue;
        switch (event->key()) {
        case Qt::Key_Down:
            completer->move_highlight(1);
            return true;
        case Qt::Key_Up:
            completer->move_highlight(-1);
            return true;
        case Qt::Key_Escape:
            completer->hide();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // If the popup accepts, its text is followed by a new paragraph and _handle_enter does
            // not run. If it refuses, false sends the same Enter on to _handle_enter.
            _snapshot();
            if (!completer->accept_into(*this))
                return false;
            insertNewBlock();
            return true;
        default:
            return false;
        }
    }
    return false;
}

// The snapshot and the word count have to come before the base call, which deletes the selection
// they are about. With no selection the counted text is empty.
void ScreenplayEdit::_handle_delete(QKeyEvent* event)
{
    _snapshot();
    _count_deleted_words(main_window, SCREENPLAY_MODE, count_words(textCursor().selectedText()));
    QTextEdit::keyPressEvent(event);
    // The element is read again because a deletion can join two paragraphs. Passing false updates
    // a popup that is already open but does not open one.
    if (const std::optional<ElementType> element = getCurrentElement())
        _update_completer(*element, false);
}

void ScreenplayEdit::_handle_tab(bool action_skipped_line, bool dialogue_just_ended)
{
    _snapshot();
    const QTextBlock block = textCursor().block();
    // After "He runs." and Enter there are two blank lines with the caret on the second. Tab then
    // removes the first, so the remaining line sits directly under the action before its element
    // changes. Both lines are tested as well as the flag, so that no paragraph with text in it is
    // removed.
    if (action_skipped_line && block.previous().isValid() && is_blank_block(block.previous())
        && is_blank_block(block)) {
        _remove_blank_block(block.previous());
        QTextCursor caret = textCursor();
        caret.movePosition(QTextCursor::StartOfBlock);
        setTextCursor(caret);
    }
    // The paragraph is fetched afresh, since the removal above may have changed it. On an empty
    // cue after finished dialogue, Tab goes straight to Action instead of one step round the
    // cycle.
    if (dialogue_just_ended && getCurrentElement() == ElementType::CHARACTER && is_blank_block(textCursor().block())) {
        setElementType(ElementType::ACTION);
        return;
    }
    cycleElement();
}

void ScreenplayEdit::_handle_enter(QKeyEvent* event, std::optional<ElementType> element)
{
    _snapshot();
    const int scroll = verticalScrollBar()->value();
    const auto keep_scroll = [this, scroll] { verticalScrollBar()->setValue(scroll); };
    if (main_window)
        main_window->note_writer_enter();
    const bool shift_only = without_keypad(event) == Qt::ShiftModifier;
    const QTextBlock block = textCursor().block();
    const QString text = block.text();

    if (element == ElementType::PARENTHETICAL) {
        // With "(beat)" closing is 5. Enter at position 3 moves the caret to 5, just before the
        // bracket, and adds nothing; Enter at 5 or 6 fails the test below and goes on to add a
        // paragraph.
        const int closing = int(text.size()) - 1;
        if (text.endsWith(QLatin1Char(')')) && textCursor().positionInBlock() < closing) {
            QTextCursor caret = textCursor();
            caret.setPosition(block.position() + closing);
            setTextCursor(caret);
            return;
        }
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        _insert_block_after(block, shift ? ElementType::DIALOGUE : ElementType::CHARACTER);
        return;
    }
    if (element == ElementType::DIALOGUE && shift_only) {
        // Right under a cue the empty dialogue line becomes the parenthetical, leaving no gap.
        if (is_blank_block(block))
            setElementType(ElementType::PARENTHETICAL);
        else
            insertParentheticalBlock();
        return;
    }
    // Upper-casing is for the test alone: "cut to:" is judged as "CUT TO:". setElementType comes
    // first because it works on the caret's paragraph, and _insert_block_after then moves the
    // caret to the new one.
    if (element == ElementType::ACTION && !shift_only && reads_as_transition(text.trimmed().toUpper())) {
        setElementType(ElementType::TRANSITION);
        _insert_block_after(textCursor().block(), ElementType::ACTION);
    } else if (element == ElementType::ACTION && !shift_only && !is_blank_block(block)) {
        // A blank Action line keeps action paragraphs apart; Tab takes it back for a cue.
        insertNewBlock();
        insertNewBlock();
        // Set after keyPressEvent has cleared the flag for this key, so it is the next key press
        // that finds it.
        _action_skipped_line_pending = true;
    } else {
        insertNewBlock();
    }
    keep_scroll();
}

// Adds an empty paragraph below the given one and leaves the caret there. Going to the end of the
// block first keeps its text whole wherever the caret stood. setElementType is given no paragraph,
// so the caret must be moved before it is called. The edit block joins the changes into one undo
// step of the document.
void ScreenplayEdit::_insert_block_after(const QTextBlock& block, ElementType element)
{
    QTextCursor cursor(block);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock();
    setTextCursor(cursor);
    setElementType(element);
    cursor.endEditBlock();
}

// Returns true if the bracket was stepped over, and false when it still has to be typed. In
// "(beat)", of length 6, "(" at position 0 or 1 moves the caret to 1, and ")" at 5 moves it to 6.
// A selection is refused, because typing must replace it.
bool ScreenplayEdit::_type_over_bracket(const QString& typed)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || typed.size() != 1)
        return false;
    const QString text = cursor.block().text();
    const int at = cursor.positionInBlock();
    int past = -1;
    if (typed == QLatin1String("(") && text.startsWith(QLatin1Char('(')) && at <= 1)
        past = 1;
    else if (typed == QLatin1String(")") && at == text.size() - 1 && text.endsWith(QLatin1Char(')')))
        past = int(text.size());
    if (past < 0)
        return false;
    cursor.setPosition(cursor.block().position() + past);
    setTextCursor(cursor);
    return true;
}

void ScreenplayEdit::_handle_typed_text(QKeyEvent* event, std::optional<ElementType> element)
{
    // A parenthetical has its brackets already: typing them steps over them, so that "(beat)"
    // typed into one stays "(beat)".
    if (element == ElementType::PARENTHETICAL && _type_over_bracket(event->text())) {
        _bump_scene_stat(main_window, SCREENPLAY_MODE, "keystrokes");
        return;
    }
    if (element == ElementType::SCENE || element == ElementType::CHARACTER) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QTextEdit::keyPressEvent(&upper);
    } else {
        QTextEdit::keyPressEvent(event);
    }
    // The element is read again after the insertion, and a paragraph without one is treated as
    // action. Typing may open a popup, unlike deleting, if its autofill setting is on.
    switch (getCurrentElement().value_or(ElementType::ACTION)) {
    case ElementType::ACTION:
        checkForSceneHeading();
        break;
    case ElementType::CHARACTER:
        if (character_autofill_enabled)
            _update_completer(ElementType::CHARACTER, true);
        break;
    case ElementType::SCENE:
        if (scene_autofill_enabled)
            _update_completer(ElementType::SCENE, true);
        break;
    case ElementType::DIALOGUE:
    case ElementType::PARENTHETICAL:
    case ElementType::TRANSITION:
        break;
    }
    _bump_scene_stat(main_window, SCREENPLAY_MODE, "keystrokes");
}

// ---- Mouse and wheel ----

void ScreenplayEdit::mousePressEvent(QMouseEvent* event)
{
    if (main_window)
        guarded(lcScreenplayEdit(), "ScreenplayEdit: dropping the typewriter anchor failed",
                [this] { main_window->invalidate_typewriter_anchor(SCREENPLAY_MODE); });
    // A click can move the caret elsewhere, where the next Tab must not act on what an earlier key
    // left pending.
    _action_skipped_line_pending = false;
    _dialogue_just_ended_pending = false;
    QTextEdit::mousePressEvent(event);
}

void ScreenplayEdit::wheelEvent(QWheelEvent* event)
{
    if (!_zoom_on_ctrl_wheel(main_window, event))
        QTextEdit::wheelEvent(event);
}

void ScreenplayEdit::focusOutEvent(QFocusEvent* event)
{
    // A click on a popup row may take the focus for a moment; the row's click brings it back.
    if (event->reason() != Qt::PopupFocusReason)
        hide_completers();
    QTextEdit::focusOutEvent(event);
}

void ScreenplayEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    spelling.add_suggestions(menu);
    add_comment_menu_actions(menu, *this, event->pos());
    guarded(lcScreenplayEdit(), "ScreenplayEdit: split action build failed", [&] {
        if (const std::shared_ptr<Scene> scene = _shown_scene(); main_window && scene)
            add_split_scene_entry(menu, main_window, scene, *this, viewport()->mapFromGlobal(event->globalPos()),
                                  QStringLiteral("script"));
    });
    exec_editor_menu(menu, *this, *event);
}

// ---- Clipboard ----

void ScreenplayEdit::copy()
{
    _copy_to_internal_clipboard(main_window, [this] { QTextEdit::copy(); });
}

void ScreenplayEdit::cut()
{
    _copy_to_internal_clipboard(main_window, [this] { QTextEdit::cut(); });
}

QMimeData* ScreenplayEdit::createMimeDataFromSelection() const
{
    // Copies carry the stored form of whole paragraphs (Qt's own fragments drop the first
    // paragraph's layout), so that pasting them anywhere recognises their elements.
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    data->setText(selection.selection().toPlainText());
    const std::unique_ptr<QTextDocument> stored = _stored_form();
    // Read before the cutting starts: deleting the text in front of the selection joins its first
    // paragraph to the document's first one, whose format would win. Positions from the live
    // document are used in the stored form, so both must hold the same characters.
    const QTextBlockFormat first_format = stored->findBlock(selection.selectionStart()).blockFormat();
    QTextCursor cut(stored.get());
    // The tail goes first so that the start position still holds. For a selection from 10 to 25,
    // the text after 25 is removed, then 0 to 10, which leaves 15 characters.
    cut.setPosition(selection.selectionEnd());
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.setPosition(0);
    cut.setPosition(selection.selectionStart(), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.setBlockFormat(first_format);
    data->setHtml(stored->toHtml());
    return data;
}

// An internal paste keeps its HTML and is not counted as pasted words; anything else is counted
// and goes through _insert_external, which works from the plain text. If reading that text fails,
// QTextEdit does the paste on its own and none of the later steps run.
void ScreenplayEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    QString plain_text;
    if (!guarded(lcScreenplayEdit(), "ScreenplayEdit: reading the pasted text failed",
                 [&] { plain_text = mime_plain_text(*source); })) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    const bool internal = _take_internal_paste(main_window, plain_text);
    _snapshot();
    if (!internal)
        guarded(lcScreenplayEdit(), "ScreenplayEdit: external paste stats update failed (non-fatal)", [&] {
            if (const int words = count_words(plain_text); words > 0)
                _count_pasted_words(main_window, SCREENPLAY_MODE, words);
        });
    const bool inserted = guarded(lcScreenplayEdit(), "ScreenplayEdit: paste failed, inserting the bare text", [&] {
        if (internal && source->hasHtml())
            _insert_html(source->html());
        else if (internal)
            QTextEdit::insertFromMimeData(source);
        else
            _insert_external(*source, plain_text);
    });
    if (!inserted)
        textCursor().insertText(plain_text);
    guarded(lcScreenplayEdit(),
            "ScreenplayEdit: restore_block_data_from_margins after paste failed — pasted blocks may have wrong types",
            [this] { restore_block_data_from_margins(); });
}

void ScreenplayEdit::_insert_external(const QMimeData& source, const QString& plain_text)
{
    if (!source.hasHtml() && !source.hasText()) {
        QTextEdit::insertFromMimeData(&source);
        return;
    }
    QString text = plain_text;
    // The order matters: "a\r\nb" becomes "a\nb". Replacing lone returns first would give
    // "a\n\nb", with a blank line the source never had.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.contains(QLatin1Char('\n')) && _insert_fountain_text(text))
        return;
    // Text without a script's structure reads as typed into the paragraph at the caret.
    QTextCharFormat body;
    body.setFont(document()->defaultFont());
    body.setFontWeight(QFont::Normal);
    body.setFontItalic(false);
    body.setFontUnderline(false);
    QTextCursor cursor = textCursor();
    // With a selection this call would restyle the selected text, which insertText is about to
    // replace anyway.
    if (!cursor.hasSelection())
        setCurrentCharFormat(body);
    cursor.insertText(text, body);
    setTextCursor(cursor);
}

// Returns false when nothing was inserted, so that the caller puts the text in as plain text:
// either no element was found or the whole text is one action.
bool ScreenplayEdit::_insert_fountain_text(const QString& text)
{
    const QList<FountainElement> elements = parse_fountain_lines(text.split(QLatin1Char('\n')), false);
    if (elements.isEmpty() || (elements.size() == 1 && elements.first().etype == ElementType::ACTION))
        return false;
    QList<Para> paras;
    for (const FountainElement& element : elements) {
        // An element can hold several lines. Each one that is not blank becomes a paragraph of the
        // same element, so dialogue "Hello.\n\nBye." gives two paragraphs.
        for (const QString& line : element.text.split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty())
                continue;
            const bool transition = element.etype == ElementType::TRANSITION;
            paras.append(Para{element_name(element.etype), fountain_runs(transition ? line.toUpper() : line)});
        }
    }
    _insert_html(paras_to_screenplay_html(paras, screenplay_metrics()));
    return true;
}

// What the target paragraph was is noted before the insertion changes it. Its number still finds
// it afterwards, because the text goes in at or after its start. Setting the cursor at the end
// puts the caret after the pasted text.
void ScreenplayEdit::_insert_html(const QString& html)
{
    QTextCursor cursor = textCursor();
    const bool blank_target = !cursor.hasSelection() && is_blank_block(cursor.block());
    const QTextBlock target = document()->findBlock(cursor.selectionStart());
    const int first_block = target.blockNumber();
    const int target_state = target.userState();
    cursor.insertFragment(QTextDocumentFragment::fromHtml(html, document()));
    QTextBlock first = document()->findBlockByNumber(first_block);
    if (blank_target) {
        // Qt keeps the target paragraph's layout for the first pasted paragraph; a blank target
        // has nothing to keep, and the pasted layout goes with the pasted element.
        QTextDocument pasted;
        pasted.setHtml(html);
        QTextCursor(first).setBlockFormat(pasted.begin().blockFormat());
    } else {
        // Qt gives the target the first pasted paragraph's element but keeps its layout: it stays
        // the element it was.
        first.setUserState(target_state);
    }
    setTextCursor(cursor);
}

// ---- Completion popups ----

ScreenplayCompleter* ScreenplayEdit::_completer_for(ElementType element, bool create)
{
    // A popup is made the first time it is asked for with create set, and its click signal is
    // connected then, once. Without create the result can be null, as it is for elements that have
    // no popup.
    if (element == ElementType::CHARACTER) {
        if (!character_completer_ && create) {
            character_completer_ = new CharacterCompleter(this);
            connect(character_completer_, &ScreenplayCompleter::row_clicked, this,
                    [this] { _accept_clicked_row(character_completer_); });
        }
        return character_completer_;
    }
    if (element == ElementType::SCENE) {
        if (!scene_completer_ && create) {
            scene_completer_ = new SceneLocationCompleter(this);
            connect(scene_completer_, &ScreenplayCompleter::row_clicked, this,
                    [this] { _accept_clicked_row(scene_completer_); });
        }
        return scene_completer_;
    }
    return nullptr;
}

// The scene is handed over as a plain pointer that keeps nothing alive, so the result is for use
// at once, as in _update_completer.
CompletionSources ScreenplayEdit::_completion_sources() const
{
    CompletionSources sources;
    sources.document = document();
    sources.typing_block = textCursor().blockNumber();
    sources.element_of = &ScreenplayEdit::element_of;
    sources.live_grid = grid_;
    sources.stored_grid = stored_grid_;
    sources.project = main_window ? main_window->writer_project() : nullptr;
    sources.shown_scene = _shown_scene().get();
    return sources;
}

QRect ScreenplayEdit::_caret_rect_on_screen() const
{
    const QRect caret = cursorRect();
    return {viewport()->mapToGlobal(caret.topLeft()), caret.size()};
}

void ScreenplayEdit::_update_completer(ElementType element, bool may_open)
{
    ScreenplayCompleter* completer = _completer_for(element, may_open);
    if (!completer || (!may_open && !completer->isVisible()))
        return;
    const QTextBlock block = textCursor().block();
    const std::optional<CompletionSpan> span = completer->completion_span(block.text());
    if (!span) {
        completer->hide();
        return;
    }
    // The span's offset counts from the start of the paragraph, while the anchor is a document
    // position: a paragraph at 120 with offset 5 gives 125.
    completer->anchor = block.position() + span->offset;
    // Candidates are collected when the popup is about to open; while it stays open, further
    // typing filters that same list.
    if (!completer->isVisible())
        completer->set_candidates(completer->collect_candidates(_completion_sources()));
    completer->refilter(span->typed, _caret_rect_on_screen());
}

void ScreenplayEdit::_accept_clicked_row(ScreenplayCompleter* completer)
{
    if (completer)
        completer->accept_into(*this);
    setFocus();
}

// An open popup follows the caret while it stays in the popup's element, and closes once the caret
// is in another.
void ScreenplayEdit::_check_completers_after_caret_move()
{
    for (ScreenplayCompleter* completer :
         {_completer_for(ElementType::CHARACTER, false), _completer_for(ElementType::SCENE, false)}) {
        if (!completer || !completer->isVisible())
            continue;
        if (getCurrentElement() != completer->element)
            completer->hide();
        else
            completer->place_below(_caret_rect_on_screen());
    }
}

bool ScreenplayEdit::_completer_visible() const { return character_completer_ && character_completer_->isVisible(); }

bool ScreenplayEdit::_scene_completer_visible() const { return scene_completer_ && scene_completer_->isVisible(); }

void ScreenplayEdit::hide_completers(std::optional<ElementType> element)
{
    if (character_completer_ && (!element || element == ElementType::CHARACTER))
        character_completer_->hide();
    if (scene_completer_ && (!element || element == ElementType::SCENE))
        scene_completer_->hide();
}
