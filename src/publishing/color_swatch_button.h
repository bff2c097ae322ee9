// A small button painted with a colour; a click opens the colour dialog on it, and a colour the
// user picks repaints the button and is announced as "#rrggbb".
#pragma once

#include <QPushButton>

class ColorSwatchButton : public QPushButton {
    Q_OBJECT
public:
    ColorSwatchButton(const QString& color, QSize size, QString dialog_title, QWidget* parent = nullptr);

    // "#rrggbb".
    QString color() const { return color_; }
    // Takes only colours Qt recognises, and announces nothing: for values loaded from a project.
    void set_color(const QString& color);

signals:
    void color_changed(const QString& color);

private:
    void _choose();
    void _paint();

    QString color_ = QStringLiteral("#000000");
    QString dialog_title_;
};
