// The in-place editor of a bubble's name (one line) or a card's text (several lines), a child
// item of its node. Return commits, Escape cancels, losing the focus commits, and so does a save or
// close while typed words wait in it; it commits or cancels only once.
#pragma once

#include <QGraphicsProxyWidget>

class PendingEdit;
class PendingEdits;
class StoryNode;

class MindmapInlineEditor : public QGraphicsProxyWidget {
    Q_OBJECT
public:
    MindmapInlineEditor(StoryNode& node, PendingEdits& pending, bool multi_line, const QString& start_text, QSize size,
                        const QColor& text_colour);

    StoryNode& node() const { return node_; }
    bool is_multi_line() const { return multi_line_; }
    QString edited_text() const;
    // Resizes and centres the editor on its node.
    void fit(QSize size);
    void focus_and_select_all();
    // Ends the edit once: later calls do nothing.
    void conclude(bool accept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _make_line_edit(const QString& start_text, const QColor& text_colour);
    QWidget* _make_text_edit(const QString& start_text, const QColor& text_colour);

    StoryNode& node_;
    const bool multi_line_;
    bool committed_ = false;
    PendingEdit* pending_;
};
