// The colour editor of the designer's sidebar: a preview of the fill and outline colours, a hue
// strip, a saturation and value square, red, green and blue fields, an alpha slider and a
// hexadecimal field, all showing one current colour. Every change, from any control or from the
// sidebar loading a colour, is reported as one new colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

class EditGestures;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

// "#RRGGBBAA": red, green, blue and alpha as upper-case hexadecimal pairs.
QString rgb_alpha_hex(const QColor& color);
// A colour from "#RRGGBBAA", "#RRGGBB", "#RGBA" or "#RGB" (the "#" optional, digits of either
// case, white space around ignored; the short forms double each digit); none for anything else.
std::optional<QColor> color_from_rgb_alpha_hex(const QString& text);

// Saturation grows to the right and value falls downwards, for one hue; the marker shows the
// chosen point.
class ColorSquare : public QWidget {
    Q_OBJECT
public:
    explicit ColorSquare(QWidget* parent = nullptr);

    double hue() const { return hue_; }
    // The marker as fractions of width and height.
    QPointF selected_pos() const { return selected_pos_; }
    // A hue of -1 (a grey's) paints greys only. The image is rebuilt only for a real move.
    void set_hue(double hue);
    void set_selected_pos(const QPointF& fractions);
    // The opaque colour under the marker.
    QColor color_at_marker() const;

signals:
    void color_changed(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void _rebuild_image();
    void _pick(const QPointF& pos);

    double hue_ = 0.0;
    QPointF selected_pos_{0.5, 0.5};
    QImage image_;  // one pixel per widget pixel, for hue_ and the current size
};

// A vertical strip of every hue, growing upwards.
class HueSlider : public QWidget {
    Q_OBJECT
public:
    explicit HueSlider(QWidget* parent = nullptr);

    double selected_hue() const { return selected_hue_; }
    void set_hue(double hue);

signals:
    void hue_changed(double hue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void _pick(double y);

    double selected_hue_ = 0.0;
};

// A horizontal slider under a label reading its name and value ("A: 255").
class ColorValueSlider : public QWidget {
    Q_OBJECT
public:
    explicit ColorValueSlider(const QString& name, int minimum = 0, int maximum = 255, QWidget* parent = nullptr);

    int value() const;
    // Moves the slider without a change signal.
    void set_value_silently(int value);
    QSlider* slider() const { return slider_; }
    QString label_text() const;

signals:
    void value_changed(int value);

private:
    void _show_value(int value);

    QString name_;
    QLabel* label_;
    QSlider* slider_;
};

// The fill (left) and outline (right) colours side by side over a checkerboard, the side being
// edited framed in white. A press on either side asks to edit that side.
class ColorPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int GAP = 4;

    explicit ColorPreview(QWidget* parent = nullptr);

    QColor fill_color() const { return fill_color_; }
    QColor outline_color() const { return outline_color_; }
    QString active_side() const { return active_side_; }
    void set_colors(const QColor& fill, const QColor& outline);
    // "left" or "right"; anything else is ignored.
    void set_active(const QString& side);
    int side_width() const { return (width() - GAP) / 2; }

signals:
    void side_clicked(const QString& side);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _paint_side(QPainter& painter, const QRect& box, const QColor& color, bool left);

    QColor fill_color_{Qt::red};
    QColor outline_color_{Qt::black};
    QString active_side_ = QStringLiteral("left");
};

class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    // Makes the colour current and shows it in every control; emits it even when unchanged, as a
    // gesture of its own.
    void update_from_color(const QColor& color);
    QColor get_color() const { return color_; }
    // The gesture the colour reported last belongs to (see EditGestures): the colours of one drag
    // on the square, the strip or the alpha slider, and those of the characters typed into one
    // field, share a number; every other change takes a new one.
    int gesture() const { return gesture_; }

    ColorPreview* preview() const { return preview_; }
    ColorSquare* square() const { return square_; }
    HueSlider* hue_slider() const { return hue_slider_; }
    QSpinBox* channel_field(int index) const { return channel_fields_[index]; }  // 0 red, 1 green, 2 blue
    ColorValueSlider* alpha_slider() const { return alpha_slider_; }
    QLineEdit* hex_field() const { return hex_field_; }

signals:
    void color_changed(const QColor& color);

private:
    QWidget* _channel_row();
    QWidget* _hex_row();
    void _on_hue_changed(double hue);
    void _on_square_color(const QColor& color);
    void _on_channel_changed(const QSpinBox* field);
    void _on_alpha_changed(int alpha);
    void _on_hex_edited(const QString& text);
    // Shows the colour everywhere, the hexadecimal field only when `show_hex`; `picked_hue` is the
    // hue chosen on the strip or the square, else the colour's own hue is shown.
    void _show(const QColor& color, bool show_hex, std::optional<double> picked_hue = std::nullopt);
    QColor _with_current_alpha(QColor color) const;
    void _report(const QColor& color);
    void _note_gesture(const QObject* source);

    QColor color_{255, 0, 0, 255};
    ColorPreview* preview_;
    HueSlider* hue_slider_;
    ColorSquare* square_;
    QSpinBox* channel_fields_[3]{};
    ColorValueSlider* alpha_slider_;
    QLineEdit* hex_field_ = nullptr;
    EditGestures* gestures_;
    int gesture_ = 0;
};
