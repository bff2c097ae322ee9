/*
 * Lays out the shape buttons and keeps one marked as chosen. A click and set_shape both store the
 * number and restyle the buttons, but a click also emits shape_chosen; numbers out of range are
 * pulled to the nearest end, so 0 becomes 1 and 12 becomes 10.
 */
#include "atlas/shape_grid.h"

#include "model/asset_folders.h"

#include <QGridLayout>
#include <QToolButton>

namespace {

constexpr int BUTTON_SIDE = 40;
constexpr int PICTURE_SIDE = 35;
constexpr int PER_ROW = 5;

}  // namespace

ShapeGrid::ShapeGrid(int shape, QWidget* parent) : QWidget(parent), shape_(std::clamp(shape, 1, SHAPE_COUNT))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int number = 1; number <= SHAPE_COUNT; ++number) {
        auto* button = new QToolButton;
        button->setFixedSize(BUTTON_SIDE, BUTTON_SIDE);
        button->setIconSize(QSize(PICTURE_SIDE, PICTURE_SIDE));
        button->setIcon(QIcon(resolve_asset(QStringLiteral("shapes/%1.png").arg(number))));
        button->setToolTip(tr("Shape %1").arg(number));
        // Shapes count from 1 and cells from 0: shape 7 lands in row 1, column 1.
        grid->addWidget(button, (number - 1) / PER_ROW, (number - 1) % PER_ROW);
        buttons_.append(button);
        connect(button, &QToolButton::clicked, this, [this, number] {
            // Set before the signal, so a receiver asking for shape() gets the new number.
            set_shape(number);
            emit shape_chosen(number);
        });
    }
    _mark_chosen();
}

void ShapeGrid::set_shape(int shape)
{
    shape_ = std::clamp(shape, 1, SHAPE_COUNT);
    _mark_chosen();
}

void ShapeGrid::_mark_chosen()
{
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setStyleSheet(i + 1 == shape_ ? QStringLiteral("QToolButton { border: 2px solid #4d9758; }")
                                                   : QStringLiteral("QToolButton { border: 1px solid gray; }"));
}

#include "moc_shape_grid.cpp"
