// What every tool that creates an item does the same way: the cursor it shows, the item added on
// the press above all content with one "Add Item" step, the layer it joins on the release, the
// hand-over to the Select tool, and a cancelled creation undone.
#pragma once

#include <QCursor>
#include <QMouseEvent>
#include <QString>

#include <utility>

class CanvasView;
class QGraphicsItem;

// The tool's cursor from the shipped "cursors" folder; the cross when the file is missing.
QCursor tool_cursor(const QString& file_name, int hot_x, int hot_y);

// Gives the item the window's mode, adds it to the scene and pushes its "Add Item" step. While it
// is dragged out it stays above every content item unless `stack_on_top` is false.
void begin_creation(CanvasView& view, QGraphicsItem& item, bool stack_on_top = true);

// Registers the item with the current content: on the sidebar's layer when that layer is one of
// the content's, else on the content's first layer. Without a current content it stays
// unregistered.
void register_on_release_layer(CanvasView& view, QGraphicsItem& item);

// Makes the item visible and selectable, the Select tool current and the item the whole
// selection, and lets the canvas's selection handling fill the sidebar.
void hand_over_to_select(CanvasView& view, QGraphicsItem& item);

// A creation the writer called off: the item leaves the scene and its "Add Item" step is undone.
void cancel_creation(CanvasView& view, QGraphicsItem& item);

// A passing message of a tool, for `timeout_ms`: on the program's status bar when the designer sits
// in the main window's tab, else on the designer window's own.
void show_tool_status(CanvasView& view, const QString& text, int timeout_ms);
// A creation that left nothing worth keeping (a stroke of one point): the item goes and so does its
// "Add Item" step, which no redo brings back.
void discard_creation(CanvasView& view, QGraphicsItem& item);

// What a mouse release does to the creation in progress (`creating`, none between gestures): a
// right release calls it off; a left release ends it and hands back the item to finish. Any other
// release, or none in progress, gives none.
template <typename Item>
Item* take_released_creation(CanvasView& view, const QMouseEvent& event, Item*& creating)
{
    if (!creating || (event.button() != Qt::LeftButton && event.button() != Qt::RightButton))
        return nullptr;
    Item* item = std::exchange(creating, nullptr);
    if (event.button() == Qt::LeftButton)
        return item;
    cancel_creation(view, *item);
    return nullptr;
}
