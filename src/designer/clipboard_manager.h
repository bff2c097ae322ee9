// The designer's own clipboard: detached clones of the items last copied or cut, kept in memory
// and never put on the system clipboard. Pasting clones them again, so one copy can be pasted any
// number of times.
#pragma once

#include <QList>

class QGraphicsItem;

class ClipboardManager {
public:
    ClipboardManager() = default;
    ~ClipboardManager();
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    // The clones, in no scene, owned here.
    const QList<QGraphicsItem*>& clipboard_items() const { return clipboard_items_; }
    bool is_empty() const { return clipboard_items_.isEmpty(); }

    // Takes the clones over, deleting those held before.
    void replace(const QList<QGraphicsItem*>& clones);
    void clear();

private:
    QList<QGraphicsItem*> clipboard_items_;
};
