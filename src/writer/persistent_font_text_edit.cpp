/*
 * Handles typing, mouse, wheel and context menu for a rich-text editor, and converts its content
 * to and from the stored HTML. A key press passes through a chain of handlers, and the first to
 * consume it ends the chain, so their order decides both what a key does and what is counted.
 * Enter takes the longest path: Qt splits the paragraph, then _handle_enter corrects the result
 * using what it recorded beforehand. The host window, the inserts controller and the owning scene
 * editor may each be absent, and the code then leaves out what depends on them.
 */
#include "writer/persistent_font_text_edit.h"

#include "model/app_settings.h"
#include "model/insert_markers.h"
#include "platform/guarded.h"
#include "writer/book_scene_html.h"
#include "writer/comment_menu.h"
#include "writer/document_range.h"
#include "writer/editor_module.h"
#include "writer/inline_styled_box.h"
#include "writer/inserts_controller.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"
#include "writer/table_context_menu.h"
#include "writer/writer_host.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

Q_LOGGING_CATEGORY(lcBookEditor, "writer.book_editor")

namespace {

// The nearest earlier paragraph that is not blank, or an invalid block.
QTextBlock previous_non_blank(QTextBlock block)
{
    // The search starts above the given block, which is itself never returned.
    for (block = block.previous(); block.isValid(); block = block.previous())
        if (!is_blank_block(block))
            return block;
    return {};
}

// The alignment of the nearest earlier body paragraph (plain, in no list, not blank), else left.
Qt::Alignment body_alignment_before(const QTextBlock& block)
{
    for (QTextBlock earlier = block.previous(); earlier.isValid(); earlier = earlier.previous())
        if (earlier.blockFormat().headingLevel() == 0 && !earlier.textList() && !is_blank_block(earlier))
            return earlier.blockFormat().alignment();
    return Qt::AlignLeft;
}

// Tidies the scene's book text after a table changed, so new cells take the book typography; the
// scene editor may be gone by the time it runs.
std::function<void()> book_normaliser(SceneEditor* scene_editor)
{
    return [scene_editor = QPointer<SceneEditor>(scene_editor)] {
        if (scene_editor)
            scene_editor->normalize_book_document();
    };
}

}  // namespace

PersistentFontTextEdit::PersistentFontTextEdit(int tab_stop_pixels, QWidget* parent) : QTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fallback is needed here because set_tab_stop_pixels ignores values of 0 or less and
    // would leave no tab stop set on the document.
    set_tab_stop_pixels(tab_stop_pixels > 0 ? tab_stop_pixels : DEFAULT_TAB_STOP_PIXELS);
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
}

PersistentFontTextEdit::~PersistentFontTextEdit() = default;

void PersistentFontTextEdit::set_tab_stop_pixels(int pixels)
{
    if (pixels <= 0)
        return;
    _tab_stop_pixels = pixels;
    // The option is a copy, so it is changed and handed back whole; the document's other text
    // options stay as they were.
    QTextOption option = document()->defaultTextOption();
    option.setTabStopDistance(pixels);
    document()->setDefaultTextOption(option);
}

QString PersistentFontTextEdit::stored_html() const
{
    return strip_table_borders(_inserts_controller ? _inserts_controller->read_html() : toHtml());
}

void PersistentFontTextEdit::set_inserts_controller(InsertsController* controller)
{
    // Held through a QPointer and not owned: once the controller is destroyed this reads as null,
    // and loading and saving take the path without one.
    _inserts_controller = controller;
}

InsertsController* PersistentFontTextEdit::inserts_controller() const { return _inserts_controller; }

// Parts of scene text move between scenes (split and merge): their markers go as tokens.
QString PersistentFontTextEdit::stored_html_of_range(int from, int to) const
{
    // The range is copied into a document of its own, so the markers are turned into tokens in its
    // HTML while the editor's document stays untouched.
    return strip_table_borders(marker_html_to_tokens(document_range(*document(), from, to)->toHtml()));
}

void PersistentFontTextEdit::load_stored_html(const QString& html)
{
    if (_inserts_controller)
        _inserts_controller->on_set_html(html);
    else
        setHtml(html);
}

// ---- Spell checking ----

PersistentFontTextEdit::SpellCheckPause::SpellCheckPause(PersistentFontTextEdit& editor) : editor_(editor)
{
    // The language is noted before checking goes off, so the destructor knows what to turn on
    // again. With no highlighter it stays empty, and the destructor then does nothing.
    if (SpellHighlighter* highlighter = editor.spell_highlighter()) {
        lang_ = highlighter->lang;
        editor.set_spell_check(false);
    }
}

PersistentFontTextEdit::SpellCheckPause::~SpellCheckPause()
{
    if (!lang_.isEmpty())
        editor_.set_spell_check(true, lang_);
}

// ---- Keys ----

void PersistentFontTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Moving between scenes comes first, then the styled box, then table cells. A key taken by one
    // of them returns here and reaches neither the statistics nor Qt's own handling.
    if (_maybe_navigate_scenes(main_window, event)) {
        event->accept();
        return;
    }
    if (styled_box_key_guard(*this, event))
        return;
    if (move_between_table_cells(*this, *event, book_normaliser(_owning_scene_editor())))
        return;
    const int key = event->key();
    // QTextEdit's copy and cut are not virtual, so leaving these keys to Qt would bypass this
    // class's versions, which remember what went on the clipboard.
    if ((key == Qt::Key_C || key == Qt::Key_X) && has_ctrl_only(event)) {
        key == Qt::Key_C ? copy() : cut();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        // Counted before the key is handled, while the selection still exists. Without a selection
        // the text counted is empty, so deleting single characters adds no words.
        _count_deleted_words(main_window, QStringLiteral("book"), count_words(textCursor().selectedText()));
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Space and Enter end a word, so they ask for a spelling re-check. It is debounced, and the
    // key goes on to be handled below.
    if (key == Qt::Key_Space || is_enter_key(event))
        on_text_changed();
    // Returns before the keystroke count, so a paste is not counted as typing.
    if (key == Qt::Key_V && has_ctrl_only(event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (is_enter_key(event)) {
        _handle_enter(event);
        _bump_scene_stat(main_window, QStringLiteral("book"), "keystrokes");
        if (main_window)
            main_window->note_writer_enter();
        return;
    }
    if (is_printable_key_text(event->text()))
        _bump_scene_stat(main_window, QStringLiteral("book"), "keystrokes");
    QTextEdit::keyPressEvent(event);
}

QTextCharFormat PersistentFontTextEdit::get_last_char_format() const
{
    // Blank paragraphs are skipped upwards, starting with the caret's own. With the caret two
    // blank lines below a paragraph that ends in bold, the result is bold. If everything up to the
    // top is blank, the current typing format is used.
    QTextBlock block = textCursor().block();
    while (block.isValid() && is_blank_block(block))
        block = block.previous();
    if (!block.isValid())
        return currentCharFormat();
    QTextCursor end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    // A box's look stays in the box.
    if (styled_box_row_at(end).table && !styled_box_row_at(textCursor()).table)
        return styled_box_clean_char_format(end.charFormat());
    return end.charFormat();
}

SceneEditor* PersistentFontTextEdit::_owning_scene_editor() const { return SceneEditor::containing(this); }

void PersistentFontTextEdit::_handle_enter(QKeyEvent* event)
{
    // Everything down to at_end is recorded before Qt handles the key, since the split moves the
    // caret and may change the paragraph's list and heading.
    QTextCharFormat carried = get_last_char_format();
    const QTextCursor before = textCursor();
    const int paragraphs_before = document()->blockCount();
    const int block_before = before.blockNumber();
    const bool was_blank = is_blank_block(before.block());
    const bool was_in_list = before.block().textList() != nullptr;
    const int heading_before = before.blockFormat().headingLevel();
    // With a selection Enter replaces text, so that does not count as pressing it at the end.
    const bool at_end = before.atBlockEnd() && !before.hasSelection();

    QTextCursor edit = textCursor();
    // The edit block stays open until the end of the method, so the split and the restyling after
    // it are undone in one step.
    edit.beginEditBlock();
    QTextEdit::keyPressEvent(event);

    guarded(lcBookEditor(), "Enter: adding the paragraph failed", [&] {
        QTextCursor cursor = textCursor();
        // Enter on an empty list item takes it out of the list without adding a paragraph. The
        // block count and number then stay the same, and without this exception the test below
        // would add an unwanted paragraph.
        const bool list_escape = was_in_list && !cursor.block().textList() && was_blank;
        if (document()->blockCount() == paragraphs_before && cursor.blockNumber() == block_before && !list_escape) {
            cursor.insertBlock();
            setTextCursor(cursor);
        }
    });
    QTextCursor cursor = textCursor();
    QTextBlockFormat block_format = cursor.blockFormat();
    if (heading_before > 0) {
        guarded(lcBookEditor(), "Enter: heading level failed", [&] {
            // Splitting a heading in the middle gives two headings of the same level, while Enter
            // at its end starts body text. The body paragraph takes its alignment from earlier
            // body text, so one after a centred heading is not centred because of it.
            if (!at_end) {
                block_format.setHeadingLevel(heading_before);
                return;
            }
            block_format.setHeadingLevel(0);
            block_format.setAlignment(body_alignment_before(cursor.block()));
        });
    }
    const int heading = block_format.headingLevel();
    const bool in_list = cursor.block().textList() != nullptr;
    SceneEditor* scene_editor = _owning_scene_editor();
    guarded(lcBookEditor(), "Enter: body format failed", [&] {
        // Blank paragraphs are looked past, so text begun several blank lines below a heading also
        // gets the body look instead of the heading's.
        const QTextBlock before_new = previous_non_blank(cursor.block());
        if (heading == 0 && before_new.isValid() && before_new.blockFormat().headingLevel() > 0 && scene_editor)
            carried = scene_editor->_body_char_format();
    });
    guarded(lcBookEditor(), "Enter: carrying the format failed", [&] {
        // The block's format keeps the look with the paragraph while it is empty; the current
        // format applies to the next text typed.
        cursor.setBlockCharFormat(carried);
        setCurrentCharFormat(carried);
    });
    guarded(lcBookEditor(), "Enter: paragraph spacing failed", [&] {
        if (scene_editor)
            block_format = scene_editor->_apply_block_spacing(block_format, heading, in_list);
        // block_format is a copy, so the heading level and alignment chosen above take effect only
        // here, together with the spacing.
        cursor.setBlockFormat(block_format);
    });
    guarded(lcBookEditor(), "Enter: auto-tab failed", [&] {
        const bool auto_tab = main_window && main_window->writer_settings().flag("book_auto_tab_enabled", false);
        // The tab is for body paragraphs outside lists and tables. Splitting just before an
        // existing tab leaves the new paragraph starting with one, so no second is added.
        if (auto_tab && heading == 0 && !in_list && !cursor.currentTable()
            && !cursor.block().text().startsWith(QLatin1Char('\t'))) {
            cursor.insertText(QStringLiteral("\t"));
            setTextCursor(cursor);
        }
    });
    edit.endEditBlock();
}

// ---- Mouse, wheel and context menu ----

void PersistentFontTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (main_window) {
        try {
            main_window->invalidate_typewriter_anchor(QStringLiteral("book"));
        } catch (const std::exception&) {
            // the anchor is only a scrolling aid
        }
    }
    QTextEdit::mousePressEvent(event);
}

void PersistentFontTextEdit::wheelEvent(QWheelEvent* event)
{
    if (!_zoom_on_ctrl_wheel(main_window, event))
        QTextEdit::wheelEvent(event);
}

void PersistentFontTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    spelling.add_suggestions(menu);
    add_comment_menu_actions(menu, *this, event->pos());
    // If the table entries fail, the rest of the menu is still built and shown.
    guarded(lcBookEditor(), "PersistentFontTextEdit: table context menu build failed", [&] {
        if (build_table_context_menu(menu, cursorForPosition(event->pos()), book_normaliser(_owning_scene_editor())))
            menu.addSeparator();
    });
    const QPoint click = viewport()->mapFromGlobal(event->globalPos());
    if (_inserts_controller) {
        _inserts_controller->add_change_style_entry(menu, cursorForPosition(click));
        _inserts_controller->build_context_menu(menu);
        menu.addSeparator();
    }
    // _shown_scene gives none for an editor that offers no splitting, so its menu has no split
    // entry.
    if (const std::shared_ptr<Scene> scene = _shown_scene(); main_window && scene)
        add_split_scene_entry(menu, main_window, scene, *this, click, QStringLiteral("book"));
    exec_editor_menu(menu, *this, *event);
}

std::shared_ptr<Scene> PersistentFontTextEdit::_shown_scene() const
{
    const SceneEditor* scene_editor = _owning_scene_editor();
    // This test must come before the fallback to the host's current scene; otherwise a note's menu
    // would offer to split whichever scene the host has current.
    if (scene_editor && !scene_editor->offers_scene_split())
        return nullptr;
    if (scene_editor && scene_editor->current_item)
        return scene_editor->current_item;
    return main_window ? main_window->writer_current_scene() : nullptr;
}

#include "moc_persistent_font_text_edit.cpp"
