// A node's context menu on the mind map: Add, Rename or Edit Card, Set Order, Merge, Split, Hide
// or Show children and Delete, each entry only where it applies to the node.
#pragma once

#include <QPoint>

class MindmapTab;
class QMenu;
class StoryNode;

// Fills `menu` with the node's entries; they act through the tab.
void fill_node_menu(QMenu& menu, MindmapTab& tab, StoryNode& node);
