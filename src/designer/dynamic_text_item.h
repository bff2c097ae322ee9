// The designer's dynamic text: a fixed box bound to one book, act, chapter or scene, whose
// template of codes is resolved against the live project.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"
#include "designer/text_item_records.h"
#include "model/outline_object.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>

#include <functional>
#include <optional>

class OutlineRecord;
class Project;

// A fixed box bound to one book, act, chapter or scene, showing its template resolved against the
// project; text that does not fit is cut to a prefix and "…" in red.
class DynamicTextItem : public QGraphicsRectItem, public BaseItem {
public:
    explicit DynamicTextItem(const QRectF& rect = QRectF(0, 0, 200, 100), QGraphicsItem* parent = nullptr);
    ~DynamicTextItem() override;

    int type() const override { return DYNAMIC_TEXT_ITEM_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("DynamicTextItem"); }
    std::unique_ptr<BaseItem> clone() const override;
    void update_paint() override { update_style(); }
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;

    // The colour panel's fill colour, asked when the item's own fill is not a valid colour.
    static std::function<QColor()>& panel_fill_color();

    const Project* project = nullptr;
    QString item_id;
    QString templ;                             // the template
    QString h_align = QStringLiteral("left");  // "left", "center", "right" or "justify"
    QString v_align = QStringLiteral("top");   // "top", "center" or "bottom"
    QString font_family = DESIGN_TEXT_FAMILY;
    double font_size = 12.0;
    double line_spacing = 1.0;
    double char_spacing = 0.0;  // a factor of the point size
    bool show_border = true;

    void set_project(const Project* live);
    void set_template(const QString& text);
    void set_item_id(const QString& id);
    void set_current_obj(const OutlineObject& object);
    void set_font(const QString& family, double size);
    void set_line_spacing(double factor);
    void set_char_spacing(double factor);
    void set_show_border(bool show);
    void set_h_align(const QString& align);
    void set_v_align(const QString& align);

    void update_content();
    // The same with a record of `project` made since its last change: a refresh of many texts
    // reads the outline once.
    void update_content(const OutlineRecord& record);
    // Every text resolved against one record of its project.
    static void update_all(const QList<DynamicTextItem*>& texts);
    // The same a few texts per turn of the event loop, so that a design of many pages does not
    // hold the window while every text lays itself out; a text deleted meanwhile is skipped.
    static void update_all_in_turns(const QList<DynamicTextItem*>& texts);
    // Whether texts are still waiting for their turn.
    static bool resolving();
    // Whether the text was last resolved while some scene's words were still being counted; it is
    // resolved again when they are known.
    bool awaiting_words() const;
    void update_alignment();
    void update_clipping();
    void update_style();

    // The resolved document as last shown, before any cut.
    const QString& last_full_html() const { return last_html_; }
    bool is_clipped() const { return clipped_; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Takes the bounding rectangle of the mapped box, then fits the text again.
    void _transform_geometry(const QTransform& trans) override;

private:
    QGraphicsTextItem* child() const { return text_item; }
    void _show_empty();
    // Shows the words last resolved in the box's current look.
    void _show_resolved();
    // The text's width is the box's, and its alignment the box's.
    void _apply_text_geometry();
    QColor _text_color() const;

    bool dragging_ = false;
    bool clipped_ = false;
    QString last_html_;
    std::optional<QString> resolved_;  // the template as last resolved; none while nothing is shown
};
