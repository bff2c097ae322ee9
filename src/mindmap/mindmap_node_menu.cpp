/*
 * Builds the menu from the node's state as it is filled: child level, selection, visible children
 * and hidden flag. Entries that need the node look it up by id when triggered, while Merge and
 * Split hold the story objects themselves. Adding, ordering, merging, splitting and deleting go
 * through the tab's structure edits; hiding children is pushed straight onto its undo stack, and
 * editing a card goes to the planner window.
 */
#include "mindmap/mindmap_node_menu.h"

#include "model/project.h"
#include "mindmap/mindmap_commands.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/mindmap_order.h"
#include "mindmap/mindmap_structure_edits.h"
#include "planning/planner_window.h"

#include <QMenu>
#include <QUndoStack>

namespace {

bool mergeable_level(const QString& level)
{
    return level == QLatin1String("Act") || level == QLatin1String("Chapter") || level == QLatin1String("Scene")
           || level == QLatin1String("Card");
}

// The selected objects of the node's level in document order, when the node is one of two or more.
QList<StoryObject> merge_candidates(const MindmapTab& tab, const StoryNode& node)
{
    QList<StoryObject> objects;
    // A node outside the selection offers no merge, even when several others of its level are
    // selected.
    if (!mergeable_level(node.level) || !node.isSelected())
        return objects;
    // Selected nodes of other levels are passed over and do not prevent the merge: for a scene, a
    // selection of two scenes and an act gives the two scenes.
    for (const StoryNode* selected : tab.selected_nodes())
        if (selected->level == node.level)
            objects.append(selected->model_obj);
    if (objects.size() < 2)
        return {};
    const Project& project = tab.window().command_host().command_project();
    // The entry's tooltip promises a merge into the first object, so the list has to be in story
    // order, not in the order of selection.
    std::stable_sort(objects.begin(), objects.end(), [&](const StoryObject& a, const StoryObject& b) {
        return project_order_key(project, a) < project_order_key(project, b);
    });
    return objects;
}

}  // namespace

void fill_node_menu(QMenu& menu, MindmapTab& tab, StoryNode& node)
{
    MindmapStructureEdits& edits = tab.edits();
    const QString child_level = child_level_of(node.level);
    const QString label = tab._label_for_level(node.level);
    const QString child_label = child_level.isEmpty() ? QString() : tab._label_for_level(child_level);
    // The entries may rebuild the canvas, which deletes the node: they find it again by id.
    const QString id = node.model_id;
    const auto with_node = [&tab, id](auto action) {
        return [&tab, id, action] {
            // An entry whose node is gone by the time it is triggered does nothing.
            if (StoryNode* found = tab.node(id))
                action(*found);
        };
    };

    if (!child_level.isEmpty())
        menu.addAction(QObject::tr("Add %1").arg(child_label), &tab,
                       with_node([&edits](StoryNode& n) { edits.add_child_action(n); }));
    if (const auto card = node.card())
        menu.addAction(QObject::tr("Edit Card"), &tab, [&tab, card] { tab.window().planner_edit_card(card); });
    else
        menu.addAction(QObject::tr("Rename"), &tab, with_node([](StoryNode& n) { n.start_inline_edit(); }));

    // Children hidden on the canvas do not count: a chapter with three scenes, one of them
    // visible, gets no Set Order entry.
    const qsizetype ordered = std::count_if(node.children.cbegin(), node.children.cend(), [&](const StoryNode* c) {
        return c->level == child_level && c->isVisible();
    });
    if (ordered >= 2) {
        menu.addSeparator();
        QAction* order = menu.addAction(QObject::tr("Set %1 Order").arg(child_label), &tab,
                                        with_node([&edits](StoryNode& n) { edits.set_order_for(n); }));
        order->setToolTip(node.level == QLatin1String("Scene") ? QObject::tr("Order cards top-to-bottom by position")
                                                                : QObject::tr("Number children clockwise by position"));
    }

    // Merge and Split share one separator; Split adds its own only when Merge has not.
    bool separated = false;
    if (const QList<StoryObject> objects = merge_candidates(tab, node); !objects.isEmpty()) {
        menu.addSeparator();
        separated = true;
        QAction* merge = menu.addAction(QObject::tr("Merge %1 %2s").arg(objects.size()).arg(label), &tab,
                                        [&edits, objects] { edits.merge_model_objs(objects); });
        merge->setToolTip(QObject::tr("Combine the selected %1s into the first one").arg(label.toLower()));
    }
    const bool act_or_chapter = node.level == QLatin1String("Act") || node.level == QLatin1String("Chapter");
    // This counts the story's children rather than the nodes, so hidden ones count too.
    if (act_or_chapter && _children_attr_of(node.model_obj).size() >= 2) {
        if (!separated)
            menu.addSeparator();
        const StoryObject object = node.model_obj;
        QAction* split = menu.addAction(QObject::tr("Split…"), &tab, [&edits, object] { edits.split_model_obj(object); });
        split->setToolTip(QObject::tr("Divide this %1's %2s into several %1s").arg(label.toLower(), child_label.toLower()));
    }

    if (!node.children.isEmpty()) {
        menu.addSeparator();
        // The new state is fixed as the menu is filled, so the command is given the very state
        // that the entry's text names.
        const bool hide = !node._children_hidden;
        menu.addAction(hide ? QObject::tr("Hide children") : QObject::tr("Show children"), &tab,
                       [&tab, id, hide] { tab.undo_stack().push(new ToggleChildrenHiddenCmd(tab, id, hide)); });
    }
    // The root of a tree has no parent and so gets no Delete entry.
    if (node.parent_node) {
        menu.addSeparator();
        menu.addAction(node.is_card() ? QObject::tr("Delete Card") : QObject::tr("Delete (and children)"), &tab,
                       with_node([&edits](StoryNode& n) { edits.delete_action(n); }));
    }
}
