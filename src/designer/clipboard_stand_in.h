// Stand-in for the designer's own clipboard until copy and paste of items are built: it never
// holds anything, so the canvas's Paste entries and keys stay inactive.
#pragma once

#include <QList>

class QGraphicsItem;

class ClipboardManager {
public:
    QList<QGraphicsItem*> clipboard_items;  // detached clones, once copying exists

    bool is_empty() const { return clipboard_items.isEmpty(); }
    void clear() { clipboard_items.clear(); }
};
