/*
 * Keeps the caret in a comfortable place while writing, by scrolling the area around an editor
 * rather than the editor itself. Edits and caret moves schedule one pass per mode, which first
 * makes room below the text, then measures the caret, asks writer_scroll_value() for a position
 * and moves the scroll bar. Typewriter anchors are kept per mode between passes, while the
 * typewriter switch and the mouse state are shared by all modes.
 */
#include "writer/writer_auto_scroll.h"

#include "model/app_settings.h"
#include "platform/guarded.h"
#include "writer/layout_progress.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcAutoScroll, "writer.auto_scroll")

WriterAutoScroll::WriterAutoScroll(const AppSettings& settings, bool typewriter_on, QObject* parent)
    : QObject(parent), settings_(settings), typewriter_mode_enabled_(typewriter_on)
{
}

// Call once per mode: a second call would replace the target but add a second set of connections.
// The slots hold only the mode and look the target up when they run.
void WriterAutoScroll::attach(const QString& mode, QTextEdit* editor, QScrollArea* scroll)
{
    targets_.insert(mode, {editor, scroll});
    editor->viewport()->installEventFilter(this);
    connect(editor, &QTextEdit::textChanged, this, [this, mode] { _schedule(mode); });
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this, mode] { _schedule(mode); });
    // A long text is laid out in steps after it loads; the room below follows each step.
    connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this, mode] { _ensure_writer_bottom_padding(targets_.value(mode).editor, targets_.value(mode).scroll); });
}

void WriterAutoScroll::_schedule(const QString& mode)
{
    // One keystroke can change both text and caret; the flag folds such signals into a single pass
    // once control is back in the event loop.
    if (scheduled_.value(mode))
        return;
    scheduled_.insert(mode, true);
    QTimer::singleShot(0, this, [this, mode] {
        // Cleared before the pass, so a change made during it can schedule another.
        scheduled_.insert(mode, false);
        _writer_auto_scroll(mode);
    });
}

void WriterAutoScroll::toggle_typewriter_mode(bool enabled, const QString& mode)
{
    // The switch covers all modes, but only `mode` is scrolled now. The pass is forced, so neither
    // a held mouse button nor the Enter-only setting holds it back.
    typewriter_mode_enabled_ = enabled;
    guarded(lcAutoScroll(), "toggle_typewriter_mode: scroll pass failed",
            [&] { _writer_auto_scroll(mode, false, true); });
}

// Without a mode, the anchors of all modes are dropped.
void WriterAutoScroll::_invalidate_typewriter_anchor(const std::optional<QString>& mode)
{
    if (mode)
        _typewriter_anchor.remove(*mode);
    else
        _typewriter_anchor.clear();
}

std::optional<double> WriterAutoScroll::anchor(const QString& mode) const
{
    const auto found = _typewriter_anchor.constFind(mode);
    return found == _typewriter_anchor.cend() ? std::nullopt : std::optional<double>(*found);
}

void WriterAutoScroll::_ensure_writer_bottom_padding(QTextEdit* editor, QScrollArea* scroll) const
{
    if (!editor || !scroll)
        return;
    guarded(lcAutoScroll(), "Could not ensure the writer's bottom padding", [&] {
        // The editor's height around its viewport: its viewport margins (which scale with the
        // zoom) and its frame.
        const int margins = editor->height() - editor->viewport()->height();
        // The text height is rounded up so that a fraction of a pixel is not cut off: 1200.3
        // counts as 1201. No result leaves the minimum height as it is.
        const std::optional<int> height = padded_editor_height(
            int(std::ceil(laid_out_height(*editor->document()))), margins, scroll->viewport()->height(),
            _writer_scroll_settings().target_ratio, editor->minimumHeight());
        if (height)
            editor->setMinimumHeight(*height);
    });
}

void WriterAutoScroll::ensure_all_padding() const
{
    for (const Target& target : targets_)
        _ensure_writer_bottom_padding(target.editor, target.scroll);
}

void WriterAutoScroll::_writer_auto_scroll(const QString& mode, bool for_enter, bool forced)
{
    const Target target = targets_.value(mode);
    QTextEdit* editor = target.editor;
    QScrollArea* scroll = target.scroll;
    if (!editor || !scroll || !editor->isVisible())
        return;
    // Scrolling while a button is held would move the text under the pointer in the middle of a
    // selection. Returning here also leaves a pending Enter for a later pass.
    if (_writer_scroll_mouse_active && !forced && !for_enter)
        return;
    guarded(lcAutoScroll(), "_writer_auto_scroll failed", [&] {
        // Comes first, so that the measurements below are taken after the room is made.
        _ensure_writer_bottom_padding(editor, scroll);
        const WriterScrollSettings settings = _writer_scroll_settings();
        // The exchange stands on the left so that it always runs: with `for_enter` first, the
        // short circuit would leave the pending flag set for the next pass.
        const bool enter = std::exchange(_writer_scroll_enter_pending, false) || for_enter;

        const QWidget* viewport = scroll->viewport();
        const QRect caret = editor->cursorRect();
        // mapTo() needs an ancestor, hence the test. If the editor's viewport starts 300 pixels
        // above the visible area, a caret at 450 gets 150.
        const int caret_top = viewport->isAncestorOf(editor) ? editor->viewport()->mapTo(viewport, caret.topLeft()).y()
                                                             : caret.top();
        QScrollBar* bar = scroll->verticalScrollBar();
        const CaretInView view{caret_top, caret.height(), viewport->height(), bar->value(),
                               int(std::ceil(laid_out_height(*editor->document())))};
        // With only_on_enter set, an ordinary letter gives a follow_only pass, while Enter or a
        // forced pass does not.
        const ScrollPass pass{.forced = forced,
                              .typewriter = typewriter_mode_enabled_,
                              .follow_only = settings.only_on_enter && !enter && !forced};
        std::optional<double> mode_anchor = anchor(mode);
        const std::optional<int> value = writer_scroll_value(view, settings, pass, mode_anchor);
        // The anchor is stored or removed before the early return below, so it is kept up to date
        // even when nothing scrolls.
        if (mode_anchor)
            _typewriter_anchor.insert(mode, *mode_anchor);
        else
            _typewriter_anchor.remove(mode);
        if (!value)
            return;
        // With a range of 0 to 1000, a wanted 1040 becomes 1000.
        const int clamped = std::clamp(*value, bar->minimum(), bar->maximum());
        if (clamped != bar->value())
            bar->setValue(clamped);
    });
}

bool WriterAutoScroll::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends a double click in place of the second press, so both count as a press. On release,
    // buttons() holds those still down: letting go of the left while the right is held keeps the
    // flag set.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        _writer_scroll_mouse_active = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        _writer_scroll_mouse_active = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    return QObject::eventFilter(watched, event);
}

#include "moc_writer_auto_scroll.cpp"
