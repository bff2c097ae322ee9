/*
 * Puts a text widget on top of a node and turns what happens to it into exactly one end of the
 * edit. The constructor builds a line or plain text editor, fits it to the node and registers a
 * PendingEdit, which typing marks as waiting. Return, Escape and the loss of focus go through
 * eventFilter() to conclude(), while a save or close comes in through the PendingEdit's callback.
 * Both routes test and set committed_, so whichever comes first wins.
 */
#include "mindmap/mindmap_inline_editor.h"

#include "model/pending_edits.h"

#include "mindmap/mindmap_style.h"
#include "mindmap/story_node.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace {

QString frame_style(const QString& widget, const QString& padding, const QColor& text_colour)
{
    return QStringLiteral("%1 { background: transparent; color: %2; border: 1px solid %3; border-radius: 4px;"
                          " padding: %4; selection-background-color: %3; selection-color: #2C3E2D; }")
        .arg(widget, text_colour.name(), mindmap_theme::highlight.name(), padding);
}

bool is_return(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

MindmapInlineEditor::MindmapInlineEditor(StoryNode& node, PendingEdits& pending, bool multi_line,
                                         const QString& start_text, QSize size, const QColor& text_colour)
    : QGraphicsProxyWidget(&node), node_(node), multi_line_(multi_line),
      pending_(new PendingEdit(pending, *this, [this] {
          // The flag is set before the node commits, so a focus loss caused by the commit, or one
          // already queued, finds the edit over.
          if (!std::exchange(committed_, true))
              node_.commit_inline_edit_now();
      }))
{
    setZValue(EDITOR_Z);
    QWidget* editor = multi_line ? _make_text_edit(start_text, text_colour) : _make_line_edit(start_text, text_colour);
    editor->setAttribute(Qt::WA_TranslucentBackground);
    editor->installEventFilter(this);
    setWidget(editor);
    fit(size);
}

QWidget* MindmapInlineEditor::_make_line_edit(const QString& start_text, const QColor& text_colour)
{
    auto* line = new QLineEdit(start_text);
    // textEdited reports the user's typing and not text set by the program, so an untouched editor
    // has nothing waiting.
    connect(line, &QLineEdit::textEdited, pending_, &PendingEdit::mark_waiting);
    line->setAlignment(Qt::AlignCenter);
    line->setFrame(false);
    line->setFont(_app_font(11));
    line->setStyleSheet(frame_style(QStringLiteral("QLineEdit"), QStringLiteral("2px 6px"), text_colour));
    return line;
}

QWidget* MindmapInlineEditor::_make_text_edit(const QString& start_text, const QColor& text_colour)
{
    auto* text = new QPlainTextEdit(start_text);
    text->setFont(_app_font(11));
    text->setFrameShape(QFrame::NoFrame);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setTabChangesFocus(false);
    text->setCenterOnScroll(false);
    text->document()->setDocumentMargin(0);
    text->setStyleSheet(frame_style(QStringLiteral("QPlainTextEdit"), QStringLiteral("0px"), text_colour));
    // The card grows with its text instead: the editor never scrolls away from its first line.
    QScrollBar* bar = text->verticalScrollBar();
    // Whenever the text outgrows the view, the range is pressed back to nothing. Setting it emits
    // the signal again, but the second call changes nothing and the chain stops there.
    connect(bar, &QScrollBar::rangeChanged, bar, [bar] { bar->setRange(0, 0); });
    // Wheel events of a scrolling widget arrive at its viewport, so the filter has to watch that
    // as well as the editor.
    text->viewport()->installEventFilter(this);
    connect(text, &QPlainTextEdit::textChanged, this, [this, text] {
        pending_->mark_waiting();
        node_.follow_editor_text(text->toPlainText());
    });
    return text;
}

QString MindmapInlineEditor::edited_text() const
{
    if (auto* line = qobject_cast<QLineEdit*>(widget()))
        return line->text();
    return static_cast<QPlainTextEdit*>(widget())->toPlainText();
}

void MindmapInlineEditor::fit(QSize size)
{
    widget()->setFixedSize(size);
    resize(size);
    // The node's origin is its centre, so the editor starts half its size up and to the left: 200
    // by 40 goes to (-100, -20).
    setPos(-size.width() / 2, -size.height() / 2);
}

void MindmapInlineEditor::focus_and_select_all()
{
    // Both are needed: the item must have the scene's focus for keys to reach the widget, and the
    // widget must have its own to take them.
    setFocus();
    widget()->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(widget()))
        line->selectAll();
    else
        static_cast<QPlainTextEdit*>(widget())->selectAll();
}

void MindmapInlineEditor::conclude(bool accept)
{
    // Set before the node is told, since taking the editor down can cost it the focus, which would
    // otherwise end the edit a second time.
    if (std::exchange(committed_, true))
        return;
    // The words no longer wait once the edit ends, so a later save must not commit them again,
    // above all after Escape.
    pending_->forget();
    node_.finish_inline_edit(accept);
}

bool MindmapInlineEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Tested before the watched object, because these events come from the viewport and would pass
    // the next check unhandled.
    if (event->type() == QEvent::Wheel && multi_line_)
        return true;
    if (watched != widget())
        return false;
    if (event->type() == QEvent::FocusOut && !committed_) {
        // Deferred: the node deletes this editor, which must not happen inside its own event.
        QMetaObject::invokeMethod(
            this, [this] { conclude(true); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Escape) {
        conclude(false);
        return true;
    }
    if (!is_return(key))
        return false;
    // Shift+Return starts a new left-aligned paragraph in a card's text, where Qt would put a soft
    // line break. In a one-line editor Shift makes no difference and the edit is committed.
    if (multi_line_ && key.modifiers().testFlag(Qt::ShiftModifier)) {
        auto* text = static_cast<QPlainTextEdit*>(widget());
        QTextCursor cursor = text->textCursor();
        QTextBlockFormat format = cursor.blockFormat();
        format.setAlignment(Qt::AlignLeft);
        cursor.insertBlock(format);
        text->setTextCursor(cursor);
        return true;
    }
    conclude(true);
    return true;
}

#include "moc_mindmap_inline_editor.cpp"
