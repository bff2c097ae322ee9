/*
 * Edits one colour with alpha through a hue strip, a saturation and value square, channel fields,
 * an alpha slider and a hex field. A user's change enters through the handler of its control,
 * which notes the gesture, has _show bring the controls in line with the new colour, and then
 * emits color_changed once. The colour in color_ is the shared state, and _show writes to the
 * controls without setting off their signals, so a change does not circle back. The square and the
 * strip work in fractions from 0 to 1, with y running downwards while value and hue grow upwards.
 */
#include "designer/color_picker.h"

#include "designer/edit_gestures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int SQUARE_SIZE = 220;
constexpr int HUE_STRIP_WIDTH = 25;
constexpr int HUE_STRIP_HEIGHT = 200;
constexpr int PREVIEW_WIDTH = 150;
constexpr int PREVIEW_HEIGHT = 45;
constexpr int CHANNEL_FIELD_WIDTH = 60;
constexpr int CHANNEL_LABEL_WIDTH = 12;
constexpr int CHECKER_SIZE = 8;
// A hue closer than this to the shown one paints the same square.
constexpr double HUE_EPSILON = 0.001;

// Clamping pins a drag that leaves the widget to its nearest edge: 55 of 220 gives 0.25, and -10
// gives 0. An extent of zero gives 0 instead of a division by zero.
double fraction(double value, double extent) { return extent > 0 ? std::clamp(value / extent, 0.0, 1.0) : 0.0; }

// Pads to two digits, so 10 becomes "0A"; the parser relies on pairs of equal width.
QString hex_pair(int component) { return QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// Alpha comes last, unlike QColor's own HexArgb names, which put it first, so the two forms must
// not be mixed. Opaque red gives "#FF0000FF".
QString rgb_alpha_hex(const QColor& color)
{
    return u'#' + hex_pair(color.red()) + hex_pair(color.green()) + hex_pair(color.blue()) + hex_pair(color.alpha());
}

// Takes 3, 4, 6 or 8 hex digits, with or without "#", and gives nullopt for anything else. Without
// alpha digits the colour is opaque.
std::optional<QColor> color_from_rgb_alpha_hex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Checked before any conversion because toInt gives 0 for bad digits, which would pass for a
    // real component. The "+" also turns away empty text.
    static const QRegularExpression HEX_DIGITS(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (!HEX_DIGITS.match(digits).hasMatch())
        return std::nullopt;
    // Short forms double each digit: "F008" becomes "FF000088", which is red 255 with alpha 136.
    if (digits.size() == 3 || digits.size() == 4) {
        QString doubled;
        for (const QChar digit : digits)
            doubled += QString(2, digit);
        digits = doubled;
    }
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto component = [&](int index) { return digits.mid(index * 2, 2).toInt(nullptr, 16); };
    return QColor(component(0), component(1), component(2), digits.size() == 8 ? component(3) : 255);
}

// --- ColorSquare ----------------------------------------------------------------------------------

ColorSquare::ColorSquare(QWidget* parent) : QWidget(parent)
{
    // The size is set first because _rebuild_image reads width() and height().
    setFixedSize(SQUARE_SIZE, SQUARE_SIZE);
    _rebuild_image();
}

// Skips the costly repaint of the image for tiny changes. The comparison is with the hue last
// stored, so slow drift still counts: from 0.5, a step to 0.5008 is ignored, but a following
// 0.5016 is taken. It emits nothing, so the picker can call it freely.
void ColorSquare::set_hue(double hue)
{
    if (std::abs(hue - hue_) <= HUE_EPSILON)
        return;
    hue_ = hue;
    _rebuild_image();
    update();
}

void ColorSquare::set_selected_pos(const QPointF& fractions)
{
    selected_pos_ = QPointF(std::clamp(fractions.x(), 0.0, 1.0), std::clamp(fractions.y(), 0.0, 1.0));
    update();
}

// Saturation grows to the right and value upwards, hence the inverted y: a marker at (0.25, 0.25)
// has saturation 0.25 and value 0.75. The result is opaque; the picker puts its alpha back.
QColor ColorSquare::color_at_marker() const
{
    return QColor::fromHsvF(static_cast<float>(hue_), static_cast<float>(selected_pos_.x()),
                            static_cast<float>(1.0 - selected_pos_.y()));
}

void ColorSquare::_rebuild_image()
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) {
        image_ = QImage();
        return;
    }
    // RGB32 stores four bytes per pixel, which is what lets a scan line be written as QRgb values
    // below.
    image_ = QImage(w, h, QImage::Format_RGB32);
    const auto hue = static_cast<float>(hue_);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        // Dividing by h - 1 lets the last row reach exactly 0: with 220 rows, row 0 has value 1
        // and row 219 has value 0. A single row would divide by zero, so it gets full value.
        const auto value = static_cast<float>(h > 1 ? 1.0 - double(y) / (h - 1) : 1.0);
        for (int x = 0; x < w; ++x) {
            const auto saturation = static_cast<float>(w > 1 ? double(x) / (w - 1) : 0.0);
            line[x] = QColor::fromHsvF(hue, saturation, value).rgb();
        }
    }
}

void ColorSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), QColor::fromHsvF(static_cast<float>(hue_), 0.5f, 0.5f));
    else
        painter.drawImage(rect(), image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre(selected_pos_.x() * width(), selected_pos_.y() * height());
    // A white ring inside a black one keeps the marker visible on both light and dark colours.
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, 5, 5);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(centre, 6, 6);
}

void ColorSquare::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _rebuild_image();
}

void ColorSquare::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _pick(event->position());
}

void ColorSquare::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button of its own, so the held buttons are tested here, where
    // the press handler tests button().
    if (event->buttons() & Qt::LeftButton)
        _pick(event->position());
}

// The marker moves first because color_at_marker reads the position just stored.
void ColorSquare::_pick(const QPointF& pos)
{
    set_selected_pos({fraction(pos.x(), width()), fraction(pos.y(), height())});
    emit color_changed(color_at_marker());
}

// --- HueSlider ------------------------------------------------------------------------------------

HueSlider::HueSlider(QWidget* parent) : QWidget(parent) { setFixedSize(HUE_STRIP_WIDTH, HUE_STRIP_HEIGHT); }

void HueSlider::set_hue(double hue)
{
    selected_hue_ = hue;
    update();
}

void HueSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    // Hue 0 lies at the bottom and hue 1 at the top, both red. Stop 90, for example, puts hue 0.25
    // at position 0.75, which matches the marker's formula below.
    for (int i = 0; i <= 360; ++i)
        gradient.setColorAt(1.0 - i / 360.0, QColor::fromHsvF(static_cast<float>(i / 360.0), 1.0f, 1.0f));
    painter.fillRect(rect(), gradient);
    // On the strip of 200 pixels, hue 0.25 puts the marker at y 150.
    const int y = static_cast<int>((1.0 - selected_hue_) * height());
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(0, y, width(), y);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, y + 1, width(), y + 1);
}

void HueSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _pick(event->position().y());
}

void HueSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        _pick(event->position().y());
}

// Inverts y as painting does: a press at y 50 of 200 selects hue 0.75.
void HueSlider::_pick(double y)
{
    set_hue(1.0 - fraction(y, height()));
    emit hue_changed(selected_hue_);
}

// --- ColorValueSlider -----------------------------------------------------------------------------

ColorValueSlider::ColorValueSlider(const QString& name, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), name_(name), label_(new QLabel(this)), slider_(new QSlider(Qt::Horizontal, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(slider_);
    // Range and starting value are set before the connection is made, so building the slider emits
    // no value_changed.
    slider_->setRange(minimum, maximum);
    slider_->setValue(maximum);
    _show_value(maximum);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        _show_value(value);
        emit value_changed(value);
    });
}

int ColorValueSlider::value() const { return slider_->value(); }

// The blocker also silences the slider's connection to the label, so the label is updated by hand.
// The value is read back from the slider because setValue clamps it to the range.
void ColorValueSlider::set_value_silently(int value)
{
    const QSignalBlocker blocker(slider_);
    slider_->setValue(value);
    _show_value(slider_->value());
}

QString ColorValueSlider::label_text() const { return label_->text(); }

void ColorValueSlider::_show_value(int value)
{
    label_->setText(name_ + QStringLiteral(": ") + QString::number(value));
}

// --- ColorPreview ---------------------------------------------------------------------------------

ColorPreview::ColorPreview(QWidget* parent) : QWidget(parent) { setFixedSize(PREVIEW_WIDTH, PREVIEW_HEIGHT); }

void ColorPreview::set_colors(const QColor& fill, const QColor& outline)
{
    fill_color_ = fill;
    outline_color_ = outline;
    update();
}

void ColorPreview::set_active(const QString& side)
{
    // Any other name leaves the active side as it was.
    if (side != QLatin1String("left") && side != QLatin1String("right"))
        return;
    active_side_ = side;
    update();
}

void ColorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = side_width();
    _paint_side(painter, QRect(0, 0, w, height()), fill_color_, true);
    _paint_side(painter, QRect(w + GAP, 0, w, height()), outline_color_, false);
}

// Paints a checkerboard under the colour, so that a translucent colour shows it through.
void ColorPreview::_paint_side(QPainter& painter, const QRect& box, const QColor& color, bool left)
{
    const QRect inner = box.adjusted(2, 2, -2, -2);
    painter.save();
    // Tiles keep their full size at the edges and would spill over: an inner height of 41 starts
    // its last row at offset 40, leaving 7 of its 8 pixels outside.
    painter.setClipRect(inner);
    for (int y = inner.top(); y <= inner.bottom(); y += CHECKER_SIZE)
        for (int x = inner.left(); x <= inner.right(); x += CHECKER_SIZE) {
            const bool white = ((x - inner.left()) / CHECKER_SIZE + (y - inner.top()) / CHECKER_SIZE) % 2 == 0;
            painter.fillRect(QRect(x, y, CHECKER_SIZE, CHECKER_SIZE), white ? Qt::white : Qt::lightGray);
        }
    painter.fillRect(inner, color);
    // The clip has to go before the frame is drawn, since the frame lies partly outside the inner
    // box.
    painter.restore();
    const bool active = active_side_ == (left ? QLatin1String("left") : QLatin1String("right"));
    // The active side gets a thick white frame. When inactive, the left side keeps a thin black
    // one and the right side has none.
    if (active || left) {
        painter.setPen(active ? QPen(Qt::white, 4) : QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

void ColorPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double x = event->position().x();
    // A click in the gap between the sides belongs to neither and emits nothing.
    if (x >= 0 && x < side_width())
        emit side_clicked(QStringLiteral("left"));
    else if (x >= side_width() + GAP && x < width())
        emit side_clicked(QStringLiteral("right"));
}

// --- ColorPicker ----------------------------------------------------------------------------------

ColorPicker::ColorPicker(QWidget* parent)
    : QWidget(parent), preview_(new ColorPreview(this)), hue_slider_(new HueSlider(this)),
      square_(new ColorSquare(this)), alpha_slider_(new ColorValueSlider(QStringLiteral("A"), 0, 255, this)),
      gestures_(new EditGestures(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(preview_, 0, Qt::AlignLeft);
    auto* hue_and_square = new QHBoxLayout;
    hue_and_square->setSpacing(8);
    hue_and_square->addWidget(hue_slider_);
    hue_and_square->addWidget(square_);
    hue_and_square->addStretch();
    layout->addLayout(hue_and_square);
    layout->addWidget(_channel_row());
    layout->addWidget(alpha_slider_);
    layout->addWidget(_hex_row());

    connect(hue_slider_, &HueSlider::hue_changed, this, &ColorPicker::_on_hue_changed);
    connect(square_, &ColorSquare::color_changed, this, &ColorPicker::_on_square_color);
    connect(alpha_slider_, &ColorValueSlider::value_changed, this, &ColorPicker::_on_alpha_changed);
    for (QWidget* control : std::initializer_list<QWidget*>{hue_slider_, square_, alpha_slider_->slider()})
        gestures_->watch(*control);
    // Must follow _channel_row, which creates the fields that _show writes to.
    _show(color_, false);  // the field starts with the short form of the same red
}

// Called ahead of each color_changed, so gesture_ already belongs to the change when the signal's
// receivers run.
void ColorPicker::_note_gesture(const QObject* source) { gesture_ = gestures_->note(source); }

QWidget* ColorPicker::_channel_row()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString names[3]{QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(names[i], row);
        label->setFixedWidth(CHANNEL_LABEL_WIDTH);
        auto* field = new QSpinBox(row);
        field->setRange(0, 255);
        field->setFixedWidth(CHANNEL_FIELD_WIDTH);
        field->setAlignment(Qt::AlignRight);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The field is captured so that the handler can name the one edited as the gesture's
        // source.
        connect(field, &QSpinBox::valueChanged, this, [this, field] { _on_channel_changed(field); });
        gestures_->watch(*field);
        channel_fields_[i] = field;
        layout->addWidget(label);
        layout->addWidget(field);
    }
    layout->addStretch();
    return row;
}

QWidget* ColorPicker::_hex_row()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Hex:"), row));
    // The text is given before textChanged is connected, so it is not parsed as an edit.
    hex_field_ = new QLineEdit(QStringLiteral("#FF0000"), row);
    layout->addWidget(hex_field_);
    connect(hex_field_, &QLineEdit::textChanged, this, &ColorPicker::_on_hex_edited);
    gestures_->watch(*hex_field_);
    return row;
}

// Sets a colour from outside the controls. It ends the running gesture and notes a null source, so
// the change is not counted to a control, but it still emits color_changed as an edit does.
void ColorPicker::update_from_color(const QColor& color)
{
    gestures_->end();
    _note_gesture(nullptr);
    _report(color);
}

void ColorPicker::_report(const QColor& color)
{
    _show(color, true);
    emit color_changed(color_);
}

// Brings the controls in line with a colour and emits nothing itself; callers emit afterwards.
// Pass picked_hue when the hue was chosen directly, and leave show_hex false while the hex field
// is being typed in.
void ColorPicker::_show(const QColor& color, bool show_hex, std::optional<double> picked_hue)
{
    color_ = color;
    if (picked_hue) {
        // Picked on the strip or the square: the marker is where the pointer put it, and the hue
        // stays the one chosen even where the colour is a grey, which has none of its own.
        hue_slider_->set_hue(*picked_hue);
        square_->set_hue(*picked_hue);
    } else {
        const double hue = color.hsvHueF();
        hue_slider_->set_hue(hue);
        square_->set_hue(hue);
        // Reverses the square's mapping: "#800000" has saturation 1 and value of about 0.5, so the
        // marker sits halfway down the right edge.
        square_->set_selected_pos({color.hsvSaturationF(), 1.0 - color.valueF()});
    }
    const int channels[3]{color.red(), color.green(), color.blue()};
    for (int i = 0; i < 3; ++i) {
        // Unblocked, the first setValue would report a mix of new and old channels: going from red
        // to blue, setting R to 0 would announce black before B is written.
        const QSignalBlocker blocker(channel_fields_[i]);
        channel_fields_[i]->setValue(channels[i]);
    }
    alpha_slider_->set_value_silently(color.alpha());
    if (show_hex) {
        // Otherwise the new text would come back through _on_hex_edited as a second change with
        // the hex field as its source.
        const QSignalBlocker blocker(hex_field_);
        hex_field_->setText(rgb_alpha_hex(color));
    }
}

QColor ColorPicker::_with_current_alpha(QColor color) const
{
    color.setAlpha(color_.alpha());
    return color;
}

void ColorPicker::_on_hue_changed(double hue)
{
    _note_gesture(hue_slider_);
    // The square needs the new hue before color_at_marker is asked; saturation and value stay as
    // the marker has them. With the marker in the top left corner the colour stays white, whatever
    // the hue.
    square_->set_hue(hue);
    _show(_with_current_alpha(square_->color_at_marker()), true, hue);
    emit color_changed(color_);
}

void ColorPicker::_on_square_color(const QColor& color)
{
    _note_gesture(square_);
    _show(_with_current_alpha(color), true, square_->hue());
    emit color_changed(color_);
}

// Builds the colour from all three fields, whichever was edited; field only identifies the
// gesture's source.
void ColorPicker::_on_channel_changed(const QSpinBox* field)
{
    _note_gesture(field);
    _report(_with_current_alpha(
        QColor(channel_fields_[0]->value(), channel_fields_[1]->value(), channel_fields_[2]->value())));
}

void ColorPicker::_on_alpha_changed(int alpha)
{
    _note_gesture(alpha_slider_);
    QColor color = color_;
    color.setAlpha(alpha);
    _report(color);
}

void ColorPicker::_on_hex_edited(const QString& text)
{
    // Unfinished text leaves the colour alone, but short forms count on the way. Typing "#FF8800"
    // reports "#FF8" as (255, 255, 136), then "#FF88" with alpha 136, ignores the five digits of
    // "#FF880", and ends with the full colour.
    const std::optional<QColor> parsed = color_from_rgb_alpha_hex(text);
    if (!parsed)
        return;
    _note_gesture(hex_field_);
    // The field keeps what is being typed: rewriting it in full form would turn "#FF0" into
    // "#FFFF00FF" under the writer's cursor before the next digit arrives.
    _show(*parsed, false);
    emit color_changed(color_);
}

#include "moc_color_picker.cpp"
