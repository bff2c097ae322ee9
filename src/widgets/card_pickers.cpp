/*
 * Lays out numbered buttons in grids five wide and marks the chosen one by restyling the whole row
 * of buttons. In both pickers a click goes through choose(), which stores a valid choice and
 * redraws the borders, and only then tells the host, by signal or by callback. Calling choose()
 * from code changes the picker silently. The position of a button in buttons_ is its slot or theme
 * number, so buttons must be appended in that order.
 */
#include "widgets/card_pickers.h"

#include "model/asset_folders.h"
#include "model/card_icons.h"
#include "model/color_tables.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

namespace {

constexpr int ICON_BUTTON_SIDE = 28;
constexpr int ICON_PICTURE_SIDE = 20;
constexpr int THEME_BUTTON_SIDE = 34;
constexpr int PICKER_COLUMNS = 5;
constexpr int PICKER_SPACING = 5;

// The whole rule of the button, its size included, so the theme's button padding and minimum
// height can neither stretch nor squeeze the small square. Sizes in a rule leave out the border.
QString picker_button_style(const QString& background, int side, bool chosen)
{
    // The border is taken out of the content size so that a button keeps its outer size when
    // chosen: at side 28 a plain button is 26 + 2 * 1 and a chosen one 22 + 2 * 3, both 28.
    const int border = chosen ? 3 : 1;
    return QStringLiteral("QPushButton { background-color: %1; border: %2px solid black; padding: 0px; "
                          "min-width: %3px; max-width: %3px; min-height: %3px; max-height: %3px; }")
        .arg(background)
        .arg(border)
        .arg(side - 2 * border);
}

QGridLayout* picker_grid(QWidget* owner)
{
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(PICKER_SPACING);
    return grid;
}

}  // namespace

CardIconPicker::CardIconPicker(std::optional<int> initial, QWidget* parent) : QWidget(parent)
{
    QGridLayout* grid = picker_grid(this);
    // Slot 0 is "No icon" and the icons follow from 1, hence the inclusive bound. Slot 7 lands in
    // row 1, column 2.
    for (int slot = 0; slot <= CARD_ICON_COUNT; ++slot) {
        auto* button = new QPushButton;
        button->setFlat(true);
        button->setFixedSize(ICON_BUTTON_SIDE, ICON_BUTTON_SIDE);
        if (slot == 0) {
            // An icon whose file is missing still gets its button, only blank, because skipping it
            // would shift the later slots against their positions in buttons_.
            button->setToolTip(tr("No icon"));
        } else if (const QString path = resolve_asset(QStringLiteral("card_icons/%1.png").arg(slot));
                   QFileInfo::exists(path)) {
            button->setIcon(QIcon(path));
            button->setIconSize(QSize(ICON_PICTURE_SIDE, ICON_PICTURE_SIDE));
        }
        // The choice is stored before the signal goes out, so a listener that reads choice() gets
        // the new value.
        connect(button, &QPushButton::clicked, this, [this, slot] {
            choose(slot);
            emit picked();
        });
        grid->addWidget(button, slot / PICKER_COLUMNS, slot % PICKER_COLUMNS);
        buttons_.append(button);
    }
    // Must follow the loop, since choose() styles only the buttons that exist by then.
    choose(card_icon_number(initial).value_or(0));
}

void CardIconPicker::choose(int slot)
{
    // A slot that card_icon_number gives no value for falls back to 0, "No icon".
    choice_ = card_icon_number(slot).value_or(0);
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setStyleSheet(picker_button_style(QStringLiteral("white"), ICON_BUTTON_SIDE, i == choice_));
}

CardThemePicker::CardThemePicker(int initial, std::function<void(int)> on_change, QWidget* parent)
    : QWidget(parent), on_change_(std::move(on_change))
{
    QGridLayout* grid = picker_grid(this);
    for (int theme = 0; theme < int(themes.size()); ++theme) {
        auto* button = new QPushButton;
        button->setFlat(true);
        button->setFixedSize(THEME_BUTTON_SIDE, THEME_BUTTON_SIDE);
        // on_change_ may be empty. It runs only for clicks, so the choose() at the end of the
        // constructor does not report the initial theme as a change.
        connect(button, &QPushButton::clicked, this, [this, theme] {
            choose(theme);
            if (on_change_)
                on_change_(theme);
        });
        grid->addWidget(button, theme / PICKER_COLUMNS, theme % PICKER_COLUMNS);
        buttons_.append(button);
    }
    choose(initial);
}

void CardThemePicker::choose(int theme)
{
    // An index outside the table selects theme 0, so choice() can be used as an index as long as
    // the table has an entry.
    choice_ = theme >= 0 && theme < int(themes.size()) ? theme : 0;
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setStyleSheet(
            picker_button_style(QLatin1String(themes[size_t(i)].bg), THEME_BUTTON_SIDE, i == choice_));
}

void _apply_theme_to_editor(QWidget& editor, int theme_idx)
{
    // Unlike the picker, which falls back to theme 0, a bad index here changes nothing.
    if (theme_idx < 0 || theme_idx >= int(themes.size()))
        return;
    const CardTheme& theme = themes[size_t(theme_idx)];
    editor.setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                                        "padding: 8px;")
                             .arg(QLatin1String(theme.bg), QLatin1String(theme.text), QLatin1String(theme.border)));
}

#include "moc_card_pickers.cpp"
