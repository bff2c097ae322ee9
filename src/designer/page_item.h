// A page of a layout: a paper size in a unit the user chose, its margins and margin guide, and
// the pairing of two pages into a spread, whose right page stands 10 units right of the left one
// and whose margins mirror at the binding.
#pragma once

#include "designer/page_records.h"
#include "designer/shape_items.h"

#include <functional>
#include <memory>

class PageContentOverlay;

class PageItem : public RectItem {
public:
    static constexpr double SPREAD_GAP = 10.0;  // scene units between the pages of a spread

    explicit PageItem(double logical_width = 210.0, double logical_height = 297.0,
                      const PageMargins& logical_margins = {}, const QString& unit = QStringLiteral("mm"),
                      double dpi = 72.0, const QString& name = QStringLiteral("page1"));
    ~PageItem() override;

    QString name;  // unique among the scene's pages and frames: layouts refer to it
    double logical_width;
    double logical_height;
    QString unit;  // "mm", "pt" or "in"
    double dpi;
    PageMargins logical_margins;         // in `unit`
    double logical_inner_margin = 20.0;  // spread pages: at the binding
    double logical_outer_margin = 20.0;
    PageMargins margins;  // in scene units, derived
    bool is_spread = false;
    bool is_left = false;
    PageItem* paired_with = nullptr;  // the other page of the spread; cleared when it goes
    bool margin_visible = true;
    QString page_type = QStringLiteral("Referenced");
    bool verso = true;
    bool recto = true;
    // The partner's id as a loaded record named it, until the design's import pairs the pages.
    std::optional<QString> paired_with_id;

    int type() const override { return PAGE_ITEM_TYPE; }
    QString record_type() const override { return QStringLiteral("PageItem"); }
    QString item_name() const override { return name; }
    // The other page of the spread, which goes wherever this page goes.
    PageItem* spread_partner() const { return paired_with; }
    QList<QGraphicsItem*> removal_companions() const override;

    // Makes this page and `partner` one spread, this page's side kept and the partner on the
    // other; the partner takes this page's size and mirrored margins.
    void join_spread(PageItem& partner);
    // New size and unit; the margins keep their values, read in the new unit. The partner takes
    // the same size.
    void update_size(double width, double height, const QString& new_unit);
    // New margins given in `margins_unit`; on a spread page the binding side sets the inner
    // margin, and the partner takes the same top, bottom, inner and outer margins.
    void update_logical_margins(const PageMargins& new_margins, const QString& margins_unit);
    void set_margin_visible(bool visible);
    // The logical size from the present rectangle, after a tool drew or changed it.
    void set_logical_from_current();
    // The partner takes this page's size and its margins with left and right exchanged.
    void sync_to_paired();
    // Keeps the right page of the spread SPREAD_GAP units right of the left page.
    void maintain_gap();
    // Set while a transform gesture runs, whose end does the geometry update once.
    void set_transform_gesture(bool active) { transforming_ = active; }
    // The item that draws the page's sample text above the design while the page is in a scene.
    PageContentOverlay* content_overlay() const { return content_overlay_; }

    // A single page with a unique name; the copy of a spread page brings a copy of its partner,
    // which joins the scene with it, so that no half spread is left.
    std::unique_ptr<BaseItem> clone() const override;
    void save(DesignerItemRecord& record) const override;
    void load(const DesignerItemRecord& record, bool apply_pos = true, bool apply_transform = true) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class PageContentOverlay;

    // Rectangle and scene-unit margins from the logical values.
    void _apply_logical_geometry();
    // Left and right margins from the inner and outer ones by the page's side, and back.
    void _derive_spread_sides();
    void _capture_spread_sides();
    // The partner takes this page's logical size, unless either page is synchronising.
    void _give_partner_size();
    // Changes the partner's logical values and then its geometry, this page marked as
    // synchronising so that the partner's reactions do not come back; nothing while either page
    // synchronises already.
    void _change_partner(const std::function<void(PageItem&)>& change);
    // After a move, the other page of the spread follows, whichever side moved.
    void _keep_gap_after_move();
    void _place(const QPointF& pos);
    bool _partner_free() const;
    // A single page like this one under another name.
    std::unique_ptr<PageItem> _copy_named(const QString& copy_name) const;

    std::unique_ptr<PageItem> partner_copy_;  // a clone's partner until the clone enters a scene
    bool updating_ = false;                   // its own update runs
    bool syncing_ = false;                    // partner synchronisation runs
    bool transforming_ = false;               // a transform gesture runs
    PageContentOverlay* content_overlay_ = nullptr;
};
