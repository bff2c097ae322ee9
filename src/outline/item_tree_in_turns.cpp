#include "outline/item_tree_in_turns.h"

#include "platform/freed_on_worker.h"
#include "platform/sliced_steps.h"

#include <QStandardItem>

ItemTreeInTurns::ItemTreeInTurns(const OutlineObject& object, MakeItem make_item, QObject* parent)
    : QObject(parent), make_item_(std::move(make_item)), root_(make_item_(object)), steps_(new SlicedSteps(this))
{
    // One step per object with children: a chapter's scenes come in one go, so the steps stay few.
    steps_->add([this, object] { _add_children(*root_, object); });
    connect(steps_, &SlicedSteps::finished, this, &ItemTreeInTurns::built);
}

ItemTreeInTurns::~ItemTreeInTurns()
{
    if (root_)
        free_on_worker(std::move(root_));
}

void ItemTreeInTurns::start() { steps_->start(); }

void ItemTreeInTurns::finish() { steps_->finish(); }

QStandardItem* ItemTreeInTurns::take() { return root_.release(); }

void ItemTreeInTurns::_add_children(QStandardItem& item, const OutlineObject& object)
{
    // Items not yet in a model take their children without a signal.
    for (const OutlineObject& child : outline_children(object)) {
        QStandardItem* child_item = make_item_(child);
        item.appendRow(child_item);
        if (!outline_children(child).isEmpty())
            steps_->add([this, child_item, child] { _add_children(*child_item, child); });
    }
}
