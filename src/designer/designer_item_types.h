// One QGraphicsItem::type() value per design item class, so that code holding a plain graphics
// item can tell the classes apart without a cast that might fail.
#pragma once

#include <QGraphicsItem>

enum DesignerItemType : int {
    RECT_ITEM_TYPE = QGraphicsItem::UserType + 100,
    ELLIPSE_ITEM_TYPE,
    PATH_ITEM2_TYPE,
    PATH_ITEM_TYPE,
    FILLED_PATH_ITEM_TYPE,
    POLYGON_ITEM_TYPE,
    TEXT_ITEM_TYPE,
    LIST_ITEM_TYPE,
    DYNAMIC_TEXT_ITEM_TYPE,
    PIXMAP_ITEM_TYPE,
    MIND_MAP_NODE_TYPE,
    CONNECTION_LINE_TYPE,
    SVG_ITEM_TYPE,
    PAGE_ITEM_TYPE,
    FRAME_ITEM_TYPE,
    CUSTOM_GROUP_TYPE,
    ANCHOR_ITEM_TYPE,
    PAGE_CONTENT_OVERLAY_TYPE,
};
