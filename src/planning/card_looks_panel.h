// The column the card dialogs share: a card's tags, its icon and its colour theme, the theme
// previewed at once on the dialog's text field.
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class CardIconPicker;
class CardThemePicker;
class QLabel;
class QLineEdit;

// A field's heading in the card dialogs.
QLabel* bold_label(const QString& text);

struct CardLooks {
    QString tags;  // as shown in the tags field
    std::optional<int> icon;
    int theme = 0;
};

class CardLooksPanel : public QWidget {
    Q_OBJECT
public:
    // `preview` is painted in the chosen theme from the start and whenever the choice changes.
    CardLooksPanel(const CardLooks& initial, QWidget& preview, int spacing, QWidget* parent = nullptr);

    // The typed tags: split at ",", trimmed, empty ones dropped.
    QStringList tags() const;
    std::optional<int> icon() const;
    int theme() const;

    QLineEdit* tags_field() const { return tags_; }
    CardIconPicker* icon_picker() const { return icon_picker_; }
    CardThemePicker* theme_picker() const { return theme_picker_; }

signals:
    // The writer clicked a theme; the preview already shows it.
    void theme_picked(int theme);

private:
    QLineEdit* tags_ = nullptr;
    CardIconPicker* icon_picker_ = nullptr;
    CardThemePicker* theme_picker_ = nullptr;
};
