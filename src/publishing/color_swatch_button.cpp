#include "publishing/color_swatch_button.h"

#include "platform/prompts.h"

ColorSwatchButton::ColorSwatchButton(const QString& color, QSize size, QString dialog_title, QWidget* parent)
    : QPushButton(parent), dialog_title_(std::move(dialog_title))
{
    setFixedSize(size);
    set_color(color);
    _paint();
    connect(this, &QPushButton::clicked, this, &ColorSwatchButton::_choose);
}

void ColorSwatchButton::set_color(const QString& color)
{
    const QColor parsed(color);
    if (!parsed.isValid())
        return;
    color_ = parsed.name();
    _paint();
}

void ColorSwatchButton::_choose()
{
    const std::optional<QColor> chosen = prompts().color(this, dialog_title_, QColor(color_));
    if (!chosen)
        return;
    color_ = chosen->name();
    _paint();
    emit color_changed(color_);
}

void ColorSwatchButton::_paint()
{
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888; border-radius: 3px;").arg(color_));
}

#include "moc_color_swatch_button.cpp"
