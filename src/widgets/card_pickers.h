// The pickers of the card dialogs: a card's icon (none or one of nine pictures) and its colour
// theme, each a grid of small buttons with the chosen one drawn with a heavier border.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

class CardIconPicker : public QWidget {
    Q_OBJECT
public:
    explicit CardIconPicker(std::optional<int> initial = std::nullopt, QWidget* parent = nullptr);
    // No value for "No icon", else the icon number 1 to 9.
    std::optional<int> choice() const { return choice_ > 0 ? std::optional<int>(choice_) : std::nullopt; }
    void choose(int slot);

signals:
    // The writer clicked a slot.
    void picked();

private:
    QList<QPushButton*> buttons_;
    int choice_ = 0;
};

class CardThemePicker : public QWidget {
    Q_OBJECT
public:
    CardThemePicker(int initial, std::function<void(int)> on_change, QWidget* parent = nullptr);
    int choice() const { return choice_; }
    void choose(int theme);

private:
    QList<QPushButton*> buttons_;
    std::function<void(int)> on_change_;
    int choice_ = 0;
};

// Shows an editor in a card theme's colours; an index outside the themes leaves it as it is.
void _apply_theme_to_editor(QWidget& editor, int theme_idx);
