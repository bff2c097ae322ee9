// The mind map sidebar's editor of one card: its text with bold and italic, its tags, icon and
// colour theme, and its tags as pills. Every change is one EditCardCommand on the undo stack,
// carrying the card's other fields as they are; the text commits 300 ms after the last keystroke
// or when the editor loses the focus, the tags when their field is left, and both at once when the
// project is saved or closed with the words still waiting.
#pragma once

#include <QWidget>

#include <memory>

class CardIconPicker;
class CardLooksPanel;
class CardThemePicker;
class PendingEdit;
class PlannerWindow;
class StudioContext;
class QAction;
class QLineEdit;
class QTextEdit;
class ClockTimer;
class TagPillBar;
struct Card;

class CardEditorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int TEXT_COMMIT_MS = 300;

    CardEditorPanel(StudioContext& context, PlannerWindow& window, QWidget* parent = nullptr);

    // Shows the card; none hides the editor. Nothing happens while the same card's text has the
    // focus, since each commit rebuilds the canvas, which selects the card again.
    void reset_for_card(const std::shared_ptr<Card>& card);
    const std::shared_ptr<Card>& card() const { return card_; }

    QTextEdit* text_edit() const { return text_; }
    QLineEdit* tags_line() const;
    CardIconPicker* icon_picker() const;
    CardThemePicker* theme_picker() const;
    TagPillBar* pill_bar() const { return pills_; }
    QAction* bold_action() const { return bold_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_text_row();
    void _follow_cursor_format();
    void _commit_text();
    void _commit_tags();
    void _commit_icon();
    void _commit_theme(int theme);
    void _show_pills(const QStringList& tags);
    void _push(const QString& text, const QStringList& tags, int theme, std::optional<int> icon);

    StudioContext& context_;
    PlannerWindow& window_;
    std::shared_ptr<Card> card_;
    bool loading_ = false;
    ClockTimer* text_timer_;
    QTextEdit* text_;
    PendingEdit* text_pending_;
    QAction* bold_ = nullptr;
    QAction* italic_ = nullptr;
    CardLooksPanel* looks_;
    TagPillBar* pills_;
    PendingEdit* tags_pending_;
};
