/*
 * Shows the fonts browser in a fixed-width column and moves the canvas's selected items to another
 * layer of the current content.
 */
#include "designer/color_panel_stand_in.h"

#include "designer/base_item.h"
#include "designer/content_manager.h"
#include "designer/fonts_browser.h"

#include <QGraphicsScene>
#include <QVBoxLayout>

ColorPanel::ColorPanel(QGraphicsScene& scene, ContentManager& contents, QWidget* parent)
    : QWidget(parent), scene_(scene), contents_(contents), fonts_browser_(new FontsBrowser(this))
{
    setFixedWidth(PANEL_WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fonts_browser_);
}

void ColorPanel::assign_selection_to_layer(const QString& layer_id)
{
    const ContentRecord* content = contents_.current_content();
    if (!content || !content->has_layer(layer_id))
        return;
    // Selected items that are no BaseItem, or whose id the manager does not hold, are passed over.
    for (QGraphicsItem* item : scene_.selectedItems())
        if (const auto* design = dynamic_cast<const BaseItem*>(item);
            design && contents_.managed_items.contains(design->id)) {
            // The layer is recorded twice, in the manager's reference and in the item's tag, and
            // both must agree.
            contents_.update_or_add_item_ref(design->id, content->id, layer_id);
            set_content_tag(*item, ContentTag{content->id, layer_id});
        }
    contents_._update_visibility();
}
