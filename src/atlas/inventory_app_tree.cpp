// The Atlas tab's tree: its rows, their context menus and what a drop does to the record.
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_tree.h"
#include "atlas/inventory_app.h"
#include "model/html_text.h"
#include "model/project.h"

#include <QMenu>

namespace {

// Filling both places in one arg() call leaves a name that itself contains %2 untouched. A name
// Anna with tag a1 shows as Anna (a1).
QString row_text(const QString& tag, const AtlasItem& item)
{
    return QStringLiteral("%1 (%2)").arg(html_as_plain_text(item.name).trimmed(), tag);
}

// The categories in stored order with the uncategorised one last, where the tree shows it.
QList<const AtlasCategory*> categories_in_tree_order(const AtlasRecord& atlas)
{
    // Holds pointers into atlas.categories, so the result is good only until that list is changed
    // or reassigned.
    QList<const AtlasCategory*> ordered;
    const AtlasCategory* uncategorised = nullptr;
    for (const AtlasCategory& category : atlas.categories) {
        if (category.singular == UNCATEGORISED_TAGS)
            uncategorised = &category;
        else
            ordered.append(&category);
    }
    if (uncategorised)
        ordered.append(uncategorised);
    return ordered;
}

}  // namespace

// Rebuilds the rows from the record, then restores the selection by tag or category name, because
// clear() deletes the old rows and leaves any pointer to them dangling.
void InventoryApp::update_tree()
{
    const std::optional<QString> remembered = current_tag_;
    const AtlasRecord& atlas = project().atlas;
    {
        // Clearing and refilling could otherwise report selection changes from a half-built tree.
        // The block ends before setCurrentItem below, whose signal is wanted.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        for (const AtlasCategory* category : categories_in_tree_order(atlas)) {
            QTreeWidgetItem* category_row = _add_category_row(*category);
            for (const QString& tag :
                 atlas.orders.find(category->singular) ? *atlas.orders.find(category->singular) : QStringList()) {
                // The order list may name a tag whose item is gone or belongs to another category.
                // Both are skipped, and an item missing from the list gets no row.
                const AtlasItem* item = atlas.items.find(tag);
                if (item && item->category == category->singular)
                    _add_item_row(category_row, tag, *item);
            }
            // A view draws no arrow on an open row without children: an empty category stays
            // closed, its arrow showing that it can hold items.
            category_row->setExpanded(category_row->childCount() > 0);
        }
    }
    // The row shown before is selected again, which shows it again; without one the centre
    // shows the hint.
    QTreeWidgetItem* again = remembered          ? tree_->find_item_by_tag(*remembered)
                             : current_cat_only_ ? tree_->category_row(*current_cat_only_)
                                                 : nullptr;
    // A remembered tag whose row is gone does not fall back to current_cat_only_. The rebuild sent
    // no signal, so on_item_selected is called directly.
    if (again)
        tree_->setCurrentItem(again);
    else if (profile_)
        on_item_selected();
}

QTreeWidgetItem* InventoryApp::_add_category_row(const AtlasCategory& category)
{
    auto* row = new QTreeWidgetItem(tree_);
    row->setText(0, category.plural.isEmpty() ? category.singular + QLatin1Char('s') : category.plural);
    QFont bold = tree_->font();
    bold.setBold(true);
    bold.setPointSize(12);
    row->setFont(0, bold);
    row->setData(0, AtlasTree::KEY_ROLE, category.singular);
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    const bool uncategorised = category.singular == UNCATEGORISED_TAGS;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!uncategorised)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    row->setFlags(flags);
    if (!uncategorised)
        row->setIcon(0, get_category_icon(category.singular));
    return row;
}

QTreeWidgetItem* InventoryApp::_add_item_row(QTreeWidgetItem* category_row, const QString& tag, const AtlasItem& item)
{
    auto* row = new QTreeWidgetItem(category_row);
    row->setText(0, row_text(tag, item));
    row->setData(0, AtlasTree::KEY_ROLE, tag);
    // Without the drop flag an item takes no rows as children, which keeps the tree two levels
    // deep: _on_rows_dropped takes any parent for a category.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    _set_row_icon(row, tag, item.category);
    return row;
}

// Copies the arrangement the tree already shows into the record. No parent means the categories
// themselves were reordered; otherwise parent is the category row whose children are read back.
void InventoryApp::_on_rows_dropped(QTreeWidgetItem* parent)
{
    AtlasRecord& atlas = project().atlas;
    if (!parent) {
        QList<AtlasCategory> reordered;
        for (int i = 0; i < tree_->topLevelItemCount(); ++i)
            if (const AtlasCategory* category = atlas.category(AtlasTree::key_of(tree_->topLevelItem(i))))
                reordered.append(*category);
        // The record keeps the uncategorised category first.
        std::stable_partition(reordered.begin(), reordered.end(),
                              [](const AtlasCategory& c) { return c.singular == UNCATEGORISED_TAGS; });
        // A tree showing Place, Character and the uncategorised row is stored as uncategorised,
        // Place, Character: the stable partition keeps the dropped order of the others.
        atlas.categories = reordered;
    } else {
        const QString category = AtlasTree::key_of(parent);
        QStringList order;
        AtlasModel model = this->model();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* row = parent->child(i);
            const QString tag = AtlasTree::key_of(row);
            if (model.change_category(tag, category))
                _set_row_icon(row, tag, category);
            order.append(tag);
        }
        // Only the target's order is replaced here. Should the old category's list still name a
        // moved tag, update_tree passes over it, as the item's category differs.
        atlas.order(category) = order;
    }
    persist_atlas();
    on_item_selected();
}

// ---- context menu ----

void InventoryApp::_show_tree_menu(QPoint position)
{
    QMenu menu;
    QTreeWidgetItem* clicked = tree_->itemAt(position);
    if (!clicked)
        menu.addAction(tr("Add Uncategorised Tag"), this, [this] { add_item_to_cat(UNCATEGORISED_TAGS); });
    else if (AtlasTree::is_category_row(clicked))
        _add_category_menu(menu, AtlasTree::key_of(clicked));
    else
        _add_tag_menu(menu, clicked);
    if (!menu.isEmpty())
        menu.exec(tree_->viewport()->mapToGlobal(position));
}

void InventoryApp::_add_category_menu(QMenu& menu, const QString& category)
{
    const AtlasModel model = this->model();
    menu.addAction(tr("Add %1").arg(category), this, [this, category] { add_item_to_cat(category); });
    if (category == UNCATEGORISED_TAGS)
        return;
    const QString plural = model.get_plural(category);
    menu.addSeparator();
    menu.addAction(tr("Edit %1 (template)").arg(plural), this, [this, category] {
        // Clearing first makes selecting the category row a change even if it was selected before.
        // The row is looked up when the action runs, so no row pointer is captured.
        tree_->clearSelection();
        tree_->setCurrentItem(tree_->category_row(category));
    });
    menu.addAction(tr("Delete %1").arg(plural), this, [this, category] { delete_category(category); });
}

void InventoryApp::_add_tag_menu(QMenu& menu, QTreeWidgetItem* clicked)
{
    const AtlasRecord& atlas = project().atlas;
    // A click inside the selection acts on all of it, one outside only on the clicked row: with A
    // and B selected, a click on C gives just C.
    QStringList tags = _selected_tags();
    if (!tags.contains(AtlasTree::key_of(clicked)))
        tags = {AtlasTree::key_of(clicked)};
    const bool all_uncategorised = std::ranges::all_of(tags, [&atlas](const QString& tag) {
        const AtlasItem* item = atlas.items.find(tag);
        return item && item->category == UNCATEGORISED_TAGS;
    });
    // One categorised tag in the group is enough to come here, and the entry then deletes only the
    // clicked item, however many are selected.
    if (!all_uncategorised) {
        const QString category = AtlasTree::key_of(clicked->parent());
        const QString tag = AtlasTree::key_of(clicked);
        menu.addAction(tr("Delete %1").arg(category), this, [this, tag] { delete_item(tag); });
        return;
    }
    QMenu* convert = menu.addMenu(tags.size() == 1 ? tr("Convert tag to") : tr("Convert tags to"));
    for (const AtlasCategory& category : atlas.categories) {
        if (category.singular == UNCATEGORISED_TAGS)
            continue;
        // The menu is opened after this function has returned, so the lambda holds its own copies.
        // It keeps the singular even where the label shows the plural, since that is the
        // category's key.
        convert->addAction(tags.size() == 1 ? category.singular : category.plural, this,
                           [this, tags, singular = category.singular] { convert_tags(tags, singular); });
    }
}

QStringList InventoryApp::_selected_tags() const
{
    QStringList tags;
    for (const QTreeWidgetItem* row : tree_->selectedItems())
        if (!AtlasTree::is_category_row(row))
            tags.append(AtlasTree::key_of(row));
    return tags;
}

void InventoryApp::_select_rows(const QStringList& tags)
{
    QTreeWidgetItem* last = nullptr;
    {
        const QSignalBlocker quiet(tree_);
        tree_->clearSelection();
        for (const QString& tag : tags)
            if (QTreeWidgetItem* row = tree_->find_item_by_tag(tag)) {
                row->setSelected(true);
                last = row;
            }
    }
    if (last) {
        // The Current flag alone neither selects nor clears, so the rows selected above stay
        // selected while the current row moves to the last one found.
        tree_->setCurrentItem(last, 0, QItemSelectionModel::Current);
        tree_->scrollToItem(last);
    }
    on_item_selected();
}

QTreeWidgetItem* InventoryApp::find_item_by_tag(const QString& tag) const
{
    return tree_ ? tree_->find_item_by_tag(tag) : nullptr;
}

bool InventoryApp::select_tag(const QString& tag)
{
    if (stale_ && tree_)
        _sync_and_rebuild();
    QTreeWidgetItem* row = find_item_by_tag(tag);
    if (!row)
        return false;
    tree_->setCurrentItem(row);
    row->setSelected(true);
    tree_->scrollToItem(row);
    // A found row is not enough: success means that selecting it really made this tag the current
    // one.
    return current_tag_ == tag;
}
