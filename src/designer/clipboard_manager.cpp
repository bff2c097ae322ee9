/*
 * Deletes held clones on replacement, clearing and destruction, emptying the list before deleting
 * them.
 */
#include "designer/clipboard_manager.h"

#include <QGraphicsItem>

ClipboardManager::~ClipboardManager() { clear(); }

void ClipboardManager::replace(const QList<QGraphicsItem*>& clones)
{
    clear();
    clipboard_items_ = clones;
}

void ClipboardManager::clear() { qDeleteAll(std::exchange(clipboard_items_, {})); }
