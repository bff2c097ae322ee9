/*
 * Empties and suspends layouts: items are deleted at once but their widgets later, and a hold
 * re-enables only a layout that it found enabled, so nested holds end with the outermost.
 */
#include "planning/layout_clearing.h"

#include <QLayout>
#include <QWidget>

void clear_layout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden now, since the deletion comes later.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

LayoutHold::LayoutHold(QLayout* layout) : layout_(layout), was_enabled_(layout && layout->isEnabled())
{
    if (layout_)
        layout_->setEnabled(false);
}

LayoutHold::~LayoutHold()
{
    if (!layout_ || !was_enabled_)
        return;
    layout_->setEnabled(true);
    layout_->activate();
}
