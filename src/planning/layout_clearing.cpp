#include "planning/layout_clearing.h"

#include <QLayout>
#include <QWidget>

void clear_layout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}
