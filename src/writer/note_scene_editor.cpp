/*
 * Turns the scene editor into a note editor by taking features away in the constructor, then
 * loads, shows and returns one note's HTML. A note arrives either in one go through set_note_html,
 * or in two stages: show_note_loading first, then show_prepared_note or show_note_unreadable once
 * the worker is done. Loads and zooming raise the shared _loading flag while they change the
 * document, and the textChanged handler reads it to tell those changes from typing. The font
 * family and size are copied from the book editor once and then kept in step by signals.
 */
#include "writer/note_scene_editor.h"

#include "platform/guarded.h"
#include "writer/book_content_tools.h"
#include "widgets/ctrl_wheel_zoom_filter.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/writer_host.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcNoteEditor, "writer.note_editor")

NoteSceneEditor::NoteSceneEditor(WriterHost* main_window, QWidget* parent)
    : SceneEditor(main_window, Traits{ALLOW_FIXED_WIDTH, COUNTS_PASTE_STATS}, parent)
{
    // Each step stands alone: a failure leaves the others in effect.
    // Notes keep token text as text and offer no inserts.
    editor->set_inserts_controller(nullptr);
    guarded(lcNoteEditor(), "NoteSceneEditor: toolbar reduction failed", [&] { _reduce_toolbar(); });
    guarded(lcNoteEditor(), "NoteSceneEditor: change signal wiring failed", [&] {
        connect(editor, &QTextEdit::textChanged, this, [this] {
            if (!_loading)
                emit note_changed();
        });
    });
    guarded(lcNoteEditor(), "NoteSceneEditor: following the book editor failed", [&] { _follow_book_editor(); });
    guarded(lcNoteEditor(), "NoteSceneEditor: fluid layout failed", [&] {
        // The check box is set silently because the layout is applied by hand just below;
        // listeners to the box do not run for this change.
        const QSignalBlocker blocker(fixed_width_check);
        fixed_width_check->setChecked(false);
        _apply_layout_geometry();
    });
    guarded(lcNoteEditor(), "NoteSceneEditor: zoom filter failed", [&] { _install_zoom_filter(); });
}

void NoteSceneEditor::_reduce_toolbar()
{
    // A note has the structure of scene text but no tables, boxes or pictures of its own.
    const QList<QAction*> kept{bold_action,
                               italic_action,
                               underline_action,
                               content_tools->actions().first(),
                               content_tools->action(QStringLiteral("p")),
                               content_tools->action(QStringLiteral("h1")),
                               content_tools->action(QStringLiteral("h2")),
                               content_tools->action(QStringLiteral("ul")),
                               content_tools->action(QStringLiteral("ol"))};
    // Whatever the toolbar holds beyond the kept list is hidden, separators included.
    for (QAction* action : format_toolbar->actions())
        action->setVisible(kept.contains(action));
}

void NoteSceneEditor::_follow_book_editor()
{
    SceneEditor* book = main_window->writer_book_editor();
    // Without a book editor the note keeps the font it started with. The second test keeps an
    // editor from being connected to itself.
    if (!book || book == this)
        return;
    user_font_size = book->user_font_size;
    {
        // user_font_size already holds the value, so the box is changed without signalling a new
        // choice of size.
        const QSignalBlocker blocker(fontsize);
        fontsize->setCurrentText(book->fontsize->currentText());
    }
    set_book_font_family(book->fonts->currentText());
    // These signals report later changes only, which is why the present family and size are copied
    // above.
    connect(book->fonts, &QComboBox::currentTextChanged, this, &SceneEditor::set_book_font_family);
    connect(book->fontsize, &QComboBox::currentTextChanged, this, &SceneEditor::on_user_font_size_changed);
}

void NoteSceneEditor::_install_zoom_filter()
{
    _zoom_filter = new CtrlWheelZoomFilter([this](int steps, QPointF) { _zoom_by_steps(steps); }, this);
    // A wheel event goes to the widget under the pointer, so both viewports need the filter: one
    // for the text, one for the area around it.
    editor->viewport()->installEventFilter(_zoom_filter);
    editor_scroll->viewport()->installEventFilter(_zoom_filter);
}

void NoteSceneEditor::_zoom_by_steps(int steps)
{
    // Rounded, not truncated: a factor of 0.29 times 100 gives 28.999…, which a plain cast would
    // turn into 28. From a factor of 1.1, two notches down ask for 110 - 20 = 90 before clamping.
    const int current = int(std::lround(zoom_factor * 100));
    const int target = std::clamp(current + steps * ZOOM_STEP_PERCENT, MIN_ZOOM_PERCENT, MAX_ZOOM_PERCENT);
    if (target == current)
        return;
    // The old value is put back instead of false, so a zoom inside a load does not end the load's
    // protection early.
    const bool was_loading = std::exchange(_loading, true);
    const auto restore = qScopeGuard([&] { _loading = was_loading; });
    set_zoom_level(target);
}

void NoteSceneEditor::set_note_html(const QString& html)
{
    const bool was_loading = std::exchange(_loading, true);
    const auto restore = qScopeGuard([&] { _loading = was_loading; });
    // Lifts the read-only state and clears the message a previous loading or unreadable note may
    // have left.
    _set_editable(true);
    editor->load_stored_html(html);
    // Notes written by older editors take the writer's shape on their first opening.
    guarded(lcNoteEditor(), "NoteSceneEditor: post-load normalise failed", [&] { normalize_book_document(true); });
}

TextPreparation NoteSceneEditor::note_preparation(std::shared_ptr<const std::string> stored_html) const
{
    // Asked for with an empty argument, since the text itself goes in below as the shared UTF-8.
    TextPreparation preparation = preparation_for({});
    preparation.utf8 = std::move(stored_html);
    // Without the project's family the editor's look is not stamped: the normaliser still gives the
    // note the writer's shape, as set_note_html does.
    if (!preparation.pass)
        preparation.pass = normalising_pass();
    return preparation;
}

void NoteSceneEditor::show_note_loading()
{
    // The order matters: set_note_html makes the editor editable and clears the placeholder, so
    // locking it first would be undone.
    set_note_html({});
    _set_editable(false, tr("Loading…"));
}

void NoteSceneEditor::show_prepared_note(const QTextDocumentFragment& note)
{
    const bool was_loading = std::exchange(_loading, true);
    const auto restore = qScopeGuard([&] { _loading = was_loading; });
    _set_editable(true);
    show_prepared_text(note);
}

void NoteSceneEditor::show_note_unreadable()
{
    // Emptied before it is locked, for the same reason as in show_note_loading.
    set_note_html({});
    _set_editable(false, tr("This note could not be shown."));
}

void NoteSceneEditor::_set_editable(bool editable, const QString& placeholder)
{
    editor->setReadOnly(!editable);
    editor->setPlaceholderText(placeholder);
}

QString NoteSceneEditor::get_note_html() const
{
    QString html;
    if (!guarded(lcNoteEditor(), "NoteSceneEditor: get_note_html() failed; returning empty",
                 [&] { html = editor->stored_html(); }))
        return {};
    return html;
}

#include "moc_note_scene_editor.cpp"
