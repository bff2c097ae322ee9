// A small button painted with a colour; a click opens the colour dialog on it, and a colour the
// user picks repaints the button and is announced as "#rrggbb". A swatch may also offer
// "transparent", chosen with a right-click.
#pragma once

#include <QPushButton>

inline const QString TRANSPARENT_COLOUR = QStringLiteral("transparent");

class ColorSwatchButton : public QPushButton {
    Q_OBJECT
public:
    ColorSwatchButton(const QString& color, QSize size, QString dialog_title, QWidget* parent = nullptr);

    // "#rrggbb", or "transparent" where it is allowed.
    QString color() const { return color_; }
    // Takes only colours Qt recognises (and "transparent" where it is allowed), and announces
    // nothing: for values loaded from a project or a style.
    void set_color(const QString& color);

    // A right-click then chooses "transparent"; set before the first value.
    void set_transparent_allowed(bool allowed) { transparent_allowed_ = allowed; }
    bool transparent_allowed() const { return transparent_allowed_; }
    // The tooltip: the value followed by this text; none while it is empty.
    void set_tooltip_suffix(const QString& suffix);
    // The tooltip is the value alone.
    void show_color_as_tooltip();

signals:
    void color_changed(const QString& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _choose();
    void _paint();

    QString color_ = QStringLiteral("#000000");
    QString dialog_title_;
    QString tooltip_suffix_;
    bool transparent_allowed_ = false;
    bool color_tooltip_ = false;
};

// The style tools' colour field: a 26 by 24 swatch with a pointing hand, whose tooltip says how to
// use it.
class ColorButton : public ColorSwatchButton {
    Q_OBJECT
public:
    ColorButton(const QString& color, bool allow_transparent, QWidget* parent = nullptr);
};
