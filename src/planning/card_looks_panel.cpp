/*
 * Gathers a card's tags, icon and theme in one column and keeps a preview widget, owned by the
 * caller, painted in the current theme. The choices stay in the field and the pickers, and the
 * getters read them from there.
 */
#include "planning/card_looks_panel.h"

#include "widgets/card_pickers.h"
#include "planning/stack_cards.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QLabel* bold_label(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

CardLooksPanel::CardLooksPanel(const CardLooks& initial, QWidget& preview, int spacing, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(bold_label(tr("Tags (comma separated)")));
    tags_ = new QLineEdit(initial.tags);
    layout->addWidget(tags_);
    layout->addWidget(bold_label(tr("Icon")));
    icon_picker_ = new CardIconPicker(initial.icon);
    layout->addWidget(icon_picker_);
    layout->addWidget(bold_label(tr("Theme")));
    // The callback keeps a reference to the preview, so that widget must live as long as themes
    // can be picked. It is painted before the signal goes out, so listeners find it up to date.
    theme_picker_ = new CardThemePicker(initial.theme, [this, &preview](int theme) {
        _apply_theme_to_editor(preview, theme);
        emit theme_picked(theme);
    });
    layout->addWidget(theme_picker_);
    layout->addStretch(1);
    // Paints the starting theme, taken from the picker so that the preview agrees with theme().
    _apply_theme_to_editor(preview, theme_picker_->choice());
}

QStringList CardLooksPanel::tags() const { return tags_from_text(tags_->text()); }

std::optional<int> CardLooksPanel::icon() const { return icon_picker_->choice(); }

int CardLooksPanel::theme() const { return theme_picker_->choice(); }

#include "moc_card_looks_panel.cpp"
