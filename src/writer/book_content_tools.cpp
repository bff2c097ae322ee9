/*
 * Puts content buttons on a toolbar and sends each click through one gate, _trigger, which refuses
 * most of them inside a styled box and runs the others guarded. An operation looks up the driven
 * editor, builds its character format from that editor's book typography and edits through a copy
 * of the text cursor; all but the picture then call the normaliser. Two zero-interval, single-shot
 * timers hold the follow-up work, one refreshing the ticks and one restoring the formatting of
 * boxes. Both fire once control is back in the event loop, so a burst of signals ends in one pass.
 */
#include "writer/book_content_tools.h"

#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "platform/dialog_folders.h"
#include "platform/guarded.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"
#include "writer/content_blocks.h"
#include "writer/inline_styled_box.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_host.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>

Q_LOGGING_CATEGORY(lcContentTools, "writer.content_tools")

namespace {

constexpr int BOX_REFUSAL_MESSAGE_MS = 4000;
// A longer selection is never taken for a picture, so the tick costs nothing on big selections.
constexpr int MAX_IMAGE_SELECTION = 64;

// A picture fills one character position, so a bare caret looks at both sides: at 10 it tests
// positions 9 and 10. A selection from 5 to 8 tests 5, 6 and 7. At the start of the document the
// first test asks for position -1, which is_image_at has to accept.
bool image_at_caret(const QTextCursor& cursor)
{
    const QTextDocument& document = *cursor.document();
    if (!cursor.hasSelection())
        return is_image_at(document, cursor.position() - 1) || is_image_at(document, cursor.position());
    if (cursor.selectionEnd() - cursor.selectionStart() > MAX_IMAGE_SELECTION)
        return false;
    for (int position = cursor.selectionStart(); position < cursor.selectionEnd(); ++position)
        if (is_image_at(document, position))
            return true;
    return false;
}

}  // namespace

BookContentTools::BookContentTools(SceneEditor& owner)
    : QObject(&owner), scene_editor(owner), toolbar(owner.format_toolbar), state_timer_(new QTimer(&owner)),
      box_fix_timer_(new QTimer(&owner))
{
    // The separator must be the first entry: is_visible() reads its visibility as that of the
    // whole group, and set_visible() switches it together with the buttons.
    actions_.append(toolbar->addSeparator());
    _add_action(QStringLiteral("¶"), tr("Paragraph (Plain)"), QStringLiteral("para.svg"), QStringLiteral("p"),
                &BookContentTools::apply_paragraph);
    _add_action(QStringLiteral("H1"), tr("Heading 1 (1.3× size, not bold)"), QStringLiteral("h1.svg"),
                QStringLiteral("h1"), &BookContentTools::apply_h1);
    _add_action(QStringLiteral("H2"), tr("Heading 2 (1.15× size, bold)"), QStringLiteral("h2.svg"),
                QStringLiteral("h2"), &BookContentTools::apply_h2);
    _add_action(QStringLiteral("• UL"), tr("Bulleted list"), QStringLiteral("ul.svg"), QStringLiteral("ul"),
                &BookContentTools::apply_ul);
    _add_action(QStringLiteral("1. OL"), tr("Numbered list"), QStringLiteral("ol.svg"), QStringLiteral("ol"),
                &BookContentTools::apply_ol);
    _add_action(QStringLiteral("⊞ Tbl"), tr("Insert table"), QStringLiteral("table.svg"), QStringLiteral("table"),
                &BookContentTools::insert_table);
    _add_action(QStringLiteral("▭ Box"),
                tr("Insert styled box (upper text, message, lower text — styled by the chosen style at publish)"),
                QStringLiteral("styledbox.svg"), QStringLiteral("styled_box"), &BookContentTools::insert_styled_box);
    _add_action(QStringLiteral("🖼 Img"), tr("Insert image"), QStringLiteral("image.svg"), QStringLiteral("image"),
                &BookContentTools::insert_image);

    // Starting a timer that is already pending only restarts it, so several caret signals in one
    // event lead to a single _apply_state().
    state_timer_->setSingleShot(true);
    state_timer_->setInterval(0);
    connect(state_timer_, &QTimer::timeout, this, &BookContentTools::_apply_state);
    box_fix_timer_->setSingleShot(true);
    box_fix_timer_->setInterval(0);
    connect(box_fix_timer_, &QTimer::timeout, this, &BookContentTools::_fix_boxes);

    guarded(lcContentTools(), "BookContentTools: state signal wiring failed", [&] {
        // The lambdas pass no editor, so the driven one is looked up when the timer fires and not
        // when the signal arrives.
        QTextEdit* editor = scene_editor.editor;
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { update_state(); });
        connect(editor, &QTextEdit::currentCharFormatChanged, this, [this] { update_state(); });
        // The box fix edits the document, so it waits for the timer and does not run inside the
        // document's own change signal.
        connect(editor, &QTextEdit::textChanged, box_fix_timer_, qOverload<>(&QTimer::start));
    });
    set_visible(is_enabled_in_settings());
    update_state();
}

void BookContentTools::_add_action(const QString& text, const QString& tip, const QString& icon_file,
                                   const QString& state_key, void (BookContentTools::*operation)())
{
    auto* action = new QAction(text, &scene_editor);
    action->setToolTip(tip);
    action->setStatusTip(tip);
    // A click flips the tick of a checkable action by itself, whatever the operation then does;
    // the update_state() at the end of _trigger brings it back in line with the caret.
    action->setCheckable(true);
    const QString icon_path = resolve_asset(QStringLiteral("writer/") + icon_file);
    // Without its icon file the button shows the action's text.
    if (QFileInfo::exists(icon_path))
        action->setIcon(QIcon(icon_path));
    // triggered comes from a user's activation and not from setChecked(), so refreshing the ticks
    // can never start an operation.
    connect(action, &QAction::triggered, this, [this, state_key, operation] { _trigger(state_key, operation); });
    toolbar->addAction(action);
    actions_.append(action);
    state_actions_.insert(state_key, action);
}

void BookContentTools::set_visible(bool visible)
{
    for (QAction* action : std::as_const(actions_))
        action->setVisible(visible);
}

bool BookContentTools::is_visible() const { return actions_.first()->isVisible(); }

bool BookContentTools::is_enabled_in_settings() const
{
    // Assigned again only when the read completes, so a read that throws leaves the default in
    // place.
    bool enabled = SETTING_SHOW_CONTENT_TOOLS_DEFAULT;
    guarded(lcContentTools(), "BookContentTools: reading the setting failed", [&] {
        enabled = scene_editor.main_window->writer_settings().flag(SETTING_SHOW_CONTENT_TOOLS,
                                                                   SETTING_SHOW_CONTENT_TOOLS_DEFAULT);
    });
    return enabled;
}

void BookContentTools::update_state(QTextEdit* editor)
{
    // The last call in a turn wins: one without an editor clears an editor named earlier. The
    // pointer also turns null if that editor is destroyed before the timer fires, and
    // _apply_state() then falls back to the driven editor.
    state_editor_ = editor;
    state_timer_->start();
}

QTextEdit* BookContentTools::_driven_editor() const { return scene_editor.active_editor(); }

// In the continuous view the toolbar drives a block's editor, whose own scene editor holds its
// zoom and normaliser.
SceneEditor& BookContentTools::_driven_scene_editor() const
{
    SceneEditor* owner = SceneEditor::containing(_driven_editor());
    return owner ? *owner : scene_editor;
}

QTextCharFormat BookContentTools::_body_char_format(bool bold, bool italic) const
{
    const std::optional<BookTypography> typography = _driven_scene_editor().book_typography();
    // Without a book typography the caret's current format is returned as it is, and `bold` and
    // `italic` have no effect.
    if (!typography)
        return _driven_editor()->currentCharFormat();
    return book_body_char_format(typography->family, typography->body_size, bold, italic);
}

QTextCharFormat BookContentTools::_heading_char_format(int level) const
{
    // Only level 2 is bold; level 1 stands out by size alone. The size is worked out from the body
    // format's own, and a level other than 1 or 2 would keep the body size.
    QTextCharFormat format = _body_char_format(level == 2);
    if (level == 1 || level == 2)
        format.setFontPointSize(book_heading_point_size(format.fontPointSize(), level));
    return format;
}

void BookContentTools::_trigger(const QString& state_key, void (BookContentTools::*operation)())
{
    QTextEdit* editor = _driven_editor();
    // Inside a styled box only "p" goes through; every other key is refused before its operation
    // can touch the document. The refresh below runs in both cases, since the click has already
    // flipped the tick.
    if (state_key != QLatin1String("p") && editor && styled_box_row_at(editor->textCursor()).table)
        _refuse_in_box();
    else
        guarded(lcContentTools(), "BookContentTools: action failed", [&] { (this->*operation)(); });
    update_state();
}

void BookContentTools::_refuse_in_box()
{
    // The message needs a main window with a status bar; in any other window the beep is the only
    // sign.
    if (auto* window = qobject_cast<QMainWindow*>(scene_editor.window()))
        window->statusBar()->showMessage(tr("Styled boxes hold plain text only."), BOX_REFUSAL_MESSAGE_MS);
    QApplication::beep();
}

void BookContentTools::_finish_paragraph_edit(QTextEdit& editor, const QTextCharFormat& typing)
{
    // Text typed next takes the same format as the paragraph just changed, even when that
    // paragraph is still empty.
    editor.setCurrentCharFormat(typing);
    const QTextBlock block = editor.textCursor().block();
    // Asks for a new layout of the whole paragraph. A block's length counts its separator, so an
    // empty paragraph has length 1; the lower bound matters only for an invalid block, whose
    // length is 0.
    editor.document()->markContentsDirty(block.position(), std::max(1, block.length()));
    editor.setTextCursor(editor.textCursor());
    editor.viewport()->update();
    _run_normaliser();
}

void BookContentTools::_run_normaliser()
{
    // The edit is already in the document at this point, so a failure here is kept from passing
    // for a failure of the action itself. The normaliser called is that of the driven editor,
    // which may differ from the toolbar's owner.
    guarded(lcContentTools(), "BookContentTools: document normalise call failed",
            [&] { _driven_scene_editor().normalize_book_document(); });
}

void BookContentTools::apply_paragraph()
{
    QTextEdit& editor = *_driven_editor();
    const QTextCharFormat body = _body_char_format();
    QTextCursor cursor = editor.textCursor();
    // The setting is read on each use, so a change to it counts from the next click; it comes from
    // the toolbar owner's window whichever editor is driven.
    make_plain_paragraph(cursor, body,
                         scene_editor.main_window->writer_settings().flag("book_auto_tab_enabled", false));
    _finish_paragraph_edit(editor, body);
}

void BookContentTools::apply_h1() { _apply_heading(1); }

void BookContentTools::apply_h2() { _apply_heading(2); }

void BookContentTools::apply_ul() { _apply_list(QTextListFormat::ListDisc); }

void BookContentTools::apply_ol() { _apply_list(QTextListFormat::ListDecimal); }

void BookContentTools::_apply_heading(int level)
{
    QTextEdit& editor = *_driven_editor();
    // One format serves both the existing text and the typing that follows. For H2 that is the
    // bold level 2 format, given first to make_heading and then to _finish_paragraph_edit.
    const QTextCharFormat heading = _heading_char_format(level);
    QTextCursor cursor = editor.textCursor();
    make_heading(cursor, level, heading);
    _finish_paragraph_edit(editor, heading);
}

void BookContentTools::_apply_list(QTextListFormat::Style style)
{
    QTextEdit& editor = *_driven_editor();
    const QTextCharFormat body = _body_char_format();
    QTextCursor cursor = editor.textCursor();
    make_list_item(cursor, style, body);
    _finish_paragraph_edit(editor, body);
}

void BookContentTools::insert_table()
{
    QTextEdit& editor = *_driven_editor();
    const QTextCharFormat body = _body_char_format();
    QTextCursor cursor = editor.textCursor();
    insert_plain_table(cursor, body, _writer_text_color_hex(scene_editor.main_window->writer_settings()));
    // textCursor() returns a copy, so the position the insertion left it at reaches the editor
    // only through this call.
    editor.setTextCursor(cursor);
    // The typing format belongs to the editor's cursor, so it has to be set after that cursor is
    // replaced.
    editor.setCurrentCharFormat(body);
    _run_normaliser();
}

void BookContentTools::insert_styled_box()
{
    QTextEdit& editor = *_driven_editor();
    QTextCursor cursor = editor.textCursor();
    // _trigger stops this only inside a styled box. A caret in a plain table gets past that check
    // and is refused here, so a box is never inserted into any table.
    if (cursor.currentTable()) {
        _refuse_in_box();
        return;
    }
    const QTextCharFormat body = _body_char_format();
    insert_styled_box_table(cursor, body);
    editor.setTextCursor(cursor);
    _run_normaliser();
}

void BookContentTools::insert_image()
{
    const QString path =
        prompts().open_file_name(&scene_editor, tr("Insert Image"), dialog_start_folder(dialog_kind::IMAGES),
                                 tr("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    // This runs before the test for an empty path, so a cancelled dialog passes through here as
    // well.
    remember_dialog_folder(dialog_kind::IMAGES, path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QSize size;
    // The picture is read before the document is touched, so a file that cannot be read leaves the
    // text unchanged.
    try {
        // The header may name a size the data cannot back; only a full read proves the picture.
        size = read_picture_file(path).size();
    } catch (const PictureFileError& error) {
        prompts().warning(&scene_editor, tr("Insert Image"),
                          tr("Couldn't load that image.") + "\n\n" + path + "\n\n" + QString::fromUtf8(error.what()));
        return;
    }
    // Looked up only after the dialog has closed, so the picture goes to the editor that is driven
    // at that moment.
    QTextEdit& editor = *_driven_editor();
    QTextCursor cursor = editor.textCursor();
    insert_image_file(cursor, path, size);
    editor.setTextCursor(cursor);
    // Text typed after a picture would otherwise take no format at all, not the book's.
    editor.setCurrentCharFormat(_body_char_format());
}

void BookContentTools::_apply_state()
{
    // The named editor is used for one refresh and then forgotten, so that a later refresh follows
    // the driven editor again.
    QTextEdit* editor = state_editor_ ? state_editor_.data() : _driven_editor();
    state_editor_ = nullptr;
    if (!editor)
        return;
    guarded(lcContentTools(), "BookContentTools: update_state failed", [&] {
        const QTextCursor cursor = editor->textCursor();
        const QString kind = paragraph_kind(cursor.block());
        QHash<QString, bool> ticks;
        // At most one of these five is ticked, the one equal to the paragraph's kind; an unlisted
        // kind clears them all.
        for (const QString& key : {QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("h2"),
                                   QStringLiteral("ul"), QStringLiteral("ol")})
            ticks.insert(key, key == kind);
        // A styled box is itself a table, so the table tick is held back there: in a box only
        // "styled_box" shows, in a plain table only "table". The picture tick is independent of
        // both.
        const bool in_box = styled_box_row_at(cursor).table != nullptr;
        ticks.insert(QStringLiteral("table"), cursor.currentTable() && !in_box);
        ticks.insert(QStringLiteral("styled_box"), in_box);
        ticks.insert(QStringLiteral("image"), image_at_caret(cursor));
        for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
            // The action is used without a null test, so each key put into `ticks` must have been
            // registered by _add_action in the constructor.
            QAction* action = state_actions_.value(it.key());
            if (action->isChecked() != it.value()) {
                // This tick follows the caret and is not a click, so the action stays silent while
                // it is set.
                const QSignalBlocker blocker(action);
                action->setChecked(it.value());
            }
        }
    });
}

void BookContentTools::_fix_boxes()
{
    // Works on the toolbar owner's own editor, the one whose textChanged starts the timer, and
    // goes over its whole document.
    if (QTextEdit* editor = scene_editor.editor)
        guarded(lcContentTools(), "BookContentTools: box formatting fix failed",
                [&] { enforce_styled_box_formatting(editor->document()); });
}

#include "moc_book_content_tools.cpp"
