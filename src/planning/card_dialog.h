// The dialog that writes one index card, shared by Add Card and Edit Card: the text with its own
// bold and italic, and the card's tags, icon and colour theme.
#pragma once

#include "planning/card_looks_panel.h"

#include <QDialog>

class PlainTextPasteEdit;
class QAction;
class QToolBar;

// What the dialog makes of a card.
struct CardFields {
    QString text;  // the storage form; empty when nothing was written
    QStringList tags;
    std::optional<int> icon;
    int theme = 0;
};

class CardDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Add, Edit };

    // `text` is the card's HTML; `looks` the tags, icon and theme it starts with.
    CardDialog(Purpose purpose, const QString& text, const CardLooks& looks, QWidget* parent = nullptr);

    CardFields fields() const;
    // Puts the dialog, sized to its content, centred over the widget and wholly on its screen.
    void centre_over(const QWidget& anchor);

    PlainTextPasteEdit* editor() const { return editor_; }
    CardLooksPanel* looks() const { return looks_; }
    QAction* bold_action() const { return bold_; }
    QAction* italic_action() const { return italic_; }

    // A new card needs words: an empty one is refused with a message and the dialog stays open.
    void accept() override;

private:
    QWidget* _build_text_column();
    QAction* _add_format_action(const QString& name, const QString& picture, const QKeySequence& keys);
    void _show_format_at_cursor();

    const Purpose purpose_;
    PlainTextPasteEdit* editor_ = nullptr;
    CardLooksPanel* looks_ = nullptr;
    QToolBar* format_bar_ = nullptr;
    QAction* bold_ = nullptr;
    QAction* italic_ = nullptr;
};
