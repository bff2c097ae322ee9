// The designer's typed texts: a free text box the user types into (TextItem) and a text box whose
// lines carry list markers or icons (ListItem).
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/list_icons.h"

#include <QGraphicsTextItem>

#include <functional>
#include <optional>

class AnchorItem;

// Plain text in one font that never wraps and grows with its longest line; alignment, line
// spacing and letter spacing apply to the whole box.
class TextItem : public QGraphicsTextItem, public BaseItem {
public:
    static constexpr double MIN_LINE_SPACING = 0.5;
    static constexpr double MAX_LINE_SPACING = 4.0;
    static constexpr double MIN_CHAR_SPACING = 50.0;
    static constexpr double MAX_CHAR_SPACING = 300.0;

    explicit TextItem(const QString& text = QStringLiteral("Text"), QGraphicsItem* parent = nullptr);
    ~TextItem() override;

    int type() const override { return TEXT_ITEM_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("TextItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    bool holds_transform() const override { return true; }
    // Every character in the fill colour with a glyph outline; nothing when nothing changed.
    void update_paint() override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

    QString text_align = QStringLiteral("left");  // "left", "center" or "right"
    double line_spacing = 1.0;                    // line height factor
    double char_spacing = 100.0;                  // percent of the normal advance
    QString name;

    // "left", "center" or "right"; any other word means left.
    void set_text_align(const QString& align);
    void set_text_align(Qt::Alignment align);
    // Clamped; a value that is not a number is ignored.
    void set_line_spacing(double spacing);
    void set_char_spacing(double percent);
    // Layout text outside layout mode: frozen, neither moved, selected, edited nor focused.
    void set_locked_by_mode(bool locked);

    bool is_editing() const { return editing_; }
    // A box just placed takes the keys, its words selected so that typing replaces them.
    void take_keys();
    // The marker the selection handles hold while the box is the only selection; none otherwise.
    AnchorItem* anchor() const;
    // Every line's margin to align it on the widest line, the line height and the letter spacing.
    void apply_paragraph_format();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    void _transform_geometry(const QTransform&) override {}
    // Scales the font: its size by sy, its stretch by sx / sy.
    void _scale_content(double sx, double sy) override;
    // Text, font, look, alignment and spacings onto `copy`, which keeps its own id and name.
    void _copy_text_to(TextItem& copy) const;
    // Forgets the applied look, so the next update_paint applies it again (after new text).
    void _forget_paint() { painted_key_.reset(); }
    // Where the box's own words begin: after a list's first marker.
    virtual int _words_start() const { return 0; }

private:
    struct PaintKey {
        QColor fill, outline;
        double width;
        Qt::PenStyle style;
        double font_size;
        bool operator==(const PaintKey&) const = default;
    };

    void _apply_format(bool letters_too);
    // The text changed: the format follows on the next turn when it is not left-aligned.
    void _text_changed();
    void _enter_edit_mode();
    void _leave_edit_mode();
    void _show_anchor();
    void _retire_anchor();
    void _take_anchor_out();

    bool editing_ = false;
    QGraphicsItem::GraphicsItemFlags flags_before_edit_;
    std::unique_ptr<AnchorItem> anchor_;
    std::optional<PaintKey> painted_key_;
    bool formatting_ = false;
    bool format_queued_ = false;
    QMetaObject::Connection selection_watch_;
};

// A text box whose lines carry bullets, numbers or a recoloured SVG icon in a gutter on the left.
class ListItem : public TextItem {
public:
    static constexpr double MIN_ICON_SIZE_PT = 4.0;
    static constexpr double MAX_ICON_SIZE_PT = 72.0;

    explicit ListItem(const QString& text = QStringLiteral("• Item"), QGraphicsItem* parent = nullptr);

    int type() const override { return LIST_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("ListItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QString list_style = QStringLiteral("unordered");  // "unordered" or "ordered"
    QString bullet_char = QStringLiteral("•");
    std::optional<QString> icon_name;  // a stem in the list-icons folder
    std::optional<double> icon_size_pt;
    std::optional<QColor> icon_color;  // none: the fill colour

    // "ordered" or "unordered"; other words are ignored.
    void set_list_style(const QString& style);
    // None or empty: no icon. A name that is not a bare file name is refused and changes nothing.
    void set_icon_name(const std::optional<QString>& stem);
    // Clamped to 4..72; a value that is not a number is ignored.
    void set_icon_size_pt(std::optional<double> points);
    void set_icon_color(const std::optional<QColor>& color);

    // Every line's leading marker replaced by the marker of its number; blank lines get none.
    void rewrite_markers();
    // Every line's leading marker removed.
    void strip_markers();
    // The icon's side in pixels, and the gutter it takes (0 without an icon).
    int icon_size_px() const;
    double gutter() const;
    std::size_t cached_renderers() const { return renderers_.size(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    int _words_start() const override;

private:
    // Replaces each line's leading marker by what `marker_for(line number, rest)` gives.
    void _replace_markers(const std::function<QString(int, const QString&)>& marker_for);
    QString _marker(int line) const;
    // The length of the line's leading marker, 0 without one.
    qsizetype _marker_length(const QString& line) const;

    ListIconRenderers renderers_;
};
