// Sections of the designer sidebar's Design tab that edit one kind of item: a picture's
// adjustments, a text box's or list's paragraph options, and the dynamic-text group. Each acts on
// what is selected when its control changes, never on an item remembered from before, except the
// picture section, which finishes its staged change on the picture it was staged for.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class CanvasView;
class ClockTimer;
class DynamicTextItem;
class EditGestures;
class ListItem;
class PendingEdit;
class PendingEdits;
class PixmapItem;
class PlainPasteTextEdit;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsItem;
class QGraphicsScene;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class TextItem;

// The selected items as the canvas counts them (selection grips left out).
using SelectionSource = std::function<QList<QGraphicsItem*>()>;

// The one selected item when it is of class T; nullptr otherwise.
template <typename T>
T* single_selected(const QList<QGraphicsItem*>& selection)
{
    return selection.size() == 1 ? dynamic_cast<T*>(selection.first()) : nullptr;
}

// The items of class T among the selected ones, in their order.
template <typename T>
QList<T*> selected_of_class(const QList<QGraphicsItem*>& selection)
{
    QList<T*> found;
    for (QGraphicsItem* item : selection)
        if (auto* wanted = dynamic_cast<T*>(item))
            found.append(wanted);
    return found;
}

// The sidebar's plain controls, made with their range and first value.
QSlider* horizontal_slider(int minimum, int maximum, int value);
QSpinBox* whole_field(int minimum, int maximum, int value);
QDoubleSpinBox* decimal_field(double minimum, double maximum, double step, int decimals, double value);

// "#rrggbb" text for a colour field: the trimmed text, "#" put in front when missing; none when it
// names no colour.
std::optional<QColor> color_from_field_text(const QString& text);

// "Image Adjustments": sliders whose changes are staged and applied together once they pause for
// APPLY_DELAY_MS, the picture drawing from its small proxy until PROXY_HOLD_MS after the last one.
class ImageAdjustSection : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int APPLY_DELAY_MS = 16;
    static constexpr int PROXY_HOLD_MS = 250;
    inline static const QColor DEFAULT_TINT{0xff, 0x88, 0x00};

    explicit ImageAdjustSection(QGraphicsScene& scene, QWidget* parent = nullptr);

    // Shows the picture's values without change signals; changes go to it from now on.
    void show_for(PixmapItem& picture);
    // Applies what is staged and ends the low-resolution rendering at once; changes go nowhere.
    void release();
    void reset_adjustments();
    // The tint chosen for the picture, applied at once through the low-resolution rendering.
    void apply_tint(const QColor& color);

    // "hue", "saturation", "brightness", "contrast", "opacity", "colorize_strength".
    QSlider* slider(const QString& name) const { return sliders_.value(name); }
    QPushButton* tint_button() const { return tint_button_; }

signals:
    // Staged values reached the picture: one signal per application.
    void adjustments_applied();

private:
    void _stage(const QString& name, int value);
    void _apply_staged();
    void _end_proxy();
    // The picture changes go to while it is still in the scene.
    PixmapItem* _target() const;
    void _show_tint(const QColor& color);
    void _choose_tint();

    QGraphicsScene& scene_;
    PixmapItem* target_ = nullptr;  // compared with the scene's items before every use
    QMap<QString, QSlider*> sliders_;
    QPushButton* tint_button_;
    QColor tint_ = DEFAULT_TINT;
    QMap<QString, int> staged_;
    ClockTimer* apply_timer_ = nullptr;  // both made on the first slider change
    ClockTimer* proxy_timer_ = nullptr;
};

// "Text Options": alignment, line and letter spacing of a text box, and a list's marker row.
class TextOptionsSection : public QGroupBox {
    Q_OBJECT
public:
    explicit TextOptionsSection(SelectionSource selection, QWidget* parent = nullptr);

    // Fills the controls from the box without acting on it; the list row shows for lists only.
    void show_for(TextItem& text);

    QAbstractButton* align_button(const QString& align) const;
    QDoubleSpinBox* line_field() const { return line_field_; }
    QSpinBox* char_field() const { return char_field_; }
    QWidget* list_row() const { return list_row_; }
    QComboBox* list_style_choice() const { return list_style_; }
    QComboBox* icon_choice() const { return icon_choice_; }
    QSpinBox* icon_size_field() const { return icon_size_; }
    QPushButton* icon_color_button() const { return icon_color_; }

    // Shows the icon colour button for a list: the inherited text colour or its own colour.
    static void style_icon_color_button(QPushButton& button, const std::optional<QColor>& color);
    // "(none)" followed by the stem of every list icon, sorted by file name ignoring case.
    static QStringList icon_choices();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextItem* _text() const;
    ListItem* _list() const;
    void _choose_icon_color();

    SelectionSource selection_;
    bool filling_ = false;
    QButtonGroup* align_group_;
    QDoubleSpinBox* line_field_;
    QSpinBox* char_field_;
    QWidget* list_row_;
    QComboBox* list_style_;
    QComboBox* icon_choice_;
    QSpinBox* icon_size_;
    QPushButton* icon_color_;
};

// "Dynamic Text": the template and the look of the selected dynamic texts.
class DynamicTextSection : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int TEMPLATE_DELAY_MS = 500;
    inline static const QString START_TEMPLATE =
        QStringLiteral("Welcome to <b>[BookTitle]</b> - <i>[SceneSummary]</i>");

    DynamicTextSection(CanvasView& canvas, SelectionSource selection, QWidget* parent = nullptr);

    // Fills the controls from the box without acting on anything.
    void show_for(const DynamicTextItem& text);
    // The box's size changed under the section (an undo, a redo): shows it without acting.
    void show_size(const DynamicTextItem& text);
    // Typed template words wait for TEMPLATE_DELAY_MS; Save, Close and a search store them first.
    void register_pending_edits(PendingEdits& edits);
    // Gives the selected boxes the waiting template now; nothing when nothing waits.
    void store_waiting_template();
    // Gives every selected box the colour, shows it in the field and on the button.
    void apply_text_color(const QColor& color);

    QPushButton* refresh_button() const { return refresh_button_; }
    PlainPasteTextEdit* template_editor() const { return template_editor_; }
    QAbstractButton* h_align_button(const QString& align) const;
    QAbstractButton* v_align_button(const QString& align) const;
    QCheckBox* border_box() const { return border_box_; }
    QDoubleSpinBox* size_field() const { return size_field_; }
    QDoubleSpinBox* line_spacing_field() const { return line_spacing_; }
    QDoubleSpinBox* char_spacing_field() const { return char_spacing_; }
    QLineEdit* color_field() const { return color_field_; }
    QPushButton* color_button() const { return color_button_; }

signals:
    void refresh_requested();

private:
    QList<DynamicTextItem*> _texts() const;
    // The boxes the waiting template was typed for that are still in the scene.
    QList<DynamicTextItem*> _typed_for() const;
    // One undo step named `step` around `apply` for every box (the selected ones by default);
    // nothing without boxes.
    void _for_each_text(const QString& step, const std::function<void(DynamicTextItem&)>& apply);
    void _for_each_text(const QString& step, const QList<DynamicTextItem*>& texts,
                        const std::function<void(DynamicTextItem&)>& apply);
    void _on_template_typed();
    void _apply_template();
    void _apply_alignment();
    // Every selected box takes the size in an undo step that the later steps of `gesture` join.
    void _resize_texts(double size, int gesture);
    void _apply_color_text();

    CanvasView& canvas_;
    SelectionSource selection_;
    bool filling_ = false;
    QPushButton* refresh_button_;
    PlainPasteTextEdit* template_editor_;
    ClockTimer* template_timer_;
    QList<DynamicTextItem*> typed_for_;  // compared with the scene's items before every use
    QPointer<PendingEdit> template_pending_;
    QButtonGroup* h_align_;
    QButtonGroup* v_align_;
    QCheckBox* border_box_;
    QDoubleSpinBox* size_field_;
    QDoubleSpinBox* line_spacing_;
    QDoubleSpinBox* char_spacing_;
    QLineEdit* color_field_;
    QPushButton* color_button_;
    EditGestures* size_gestures_;
};
