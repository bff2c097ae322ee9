// The Atlas tab's operations on the record: each asks its question, applies the model's change
// and brings the tree and the profile in line.
#include "atlas/add_category_dialog.h"
#include "atlas/add_item_dialog.h"
#include "atlas/atlas_host.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_tree.h"
#include "atlas/inventory_app.h"
#include "model/pending_edits.h"
#include "model/project.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// An operation here usually follows one path: a dialog or question settles whether to go on, the
// model changes the record, persist_atlas notes that the project must be saved, and the tree is
// rebuilt. Rows are selected only after the rebuild, because selection looks them up in the tree.
// A cancelled dialog or a declined question returns before the record is touched. Renaming a tag
// is different: it relabels the existing row in place instead of rebuilding the tree.
bool confirmed(QWidget* parent, const QString& title, const QString& text)
{
    return prompts().question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void refuse(QWidget* parent, const AtlasRefusal& refusal) { prompts().warning(parent, refusal.title, refusal.text); }

}  // namespace

void InventoryApp::add_item_to_cat(const QString& category)
{
    const AtlasRecord& atlas = project().atlas;
    // The dialog checks tags against the record itself, through a reference that outlives it,
    // since the dialog is local to this method.
    AddItemDialog dialog(this, model().get_plural(category),
                         [&atlas](const QString& tag) { return atlas.items.contains(tag); });
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    const TagOutcome outcome =
        model().add_item_to_cat(category, dialog.tag_field()->text(), dialog.name_field()->text());
    if (outcome.refusal) {
        refuse(this, *outcome.refusal);
        return;
    }
    // An empty tag without a refusal means there is no new row to select, so the record isn't
    // marked as changed.
    if (outcome.tag.isEmpty())
        return;
    persist_atlas();
    update_tree();
    _select_rows({outcome.tag});
}

void InventoryApp::on_tag_committed()
{
    // Cleared before any early return, so that the same typed text doesn't stay waiting to be
    // committed again.
    tag_pending_->forget();
    if (filling_profile_ || !current_tag_)
        return;
    const QString old_tag = *current_tag_;
    QLineEdit& field = *profile_->tag_field();
    const TagOutcome outcome = model().rename_tag(old_tag, field.text());
    if (outcome.refusal)
        refuse(this, *outcome.refusal);
    // When the model keeps the old tag, the field is put back to it, so text that wasn't taken
    // over doesn't stay on display.
    if (outcome.tag == old_tag) {
        const QSignalBlocker quiet(&field);
        field.setText(old_tag);
        return;
    }
    // The item is now found under the new tag, so current_tag_ has to follow before anything looks
    // the shown item up again.
    current_tag_ = outcome.tag;
    panels_->follow_tag_rename(old_tag, outcome.tag);
    {
        const QSignalBlocker quiet(&field);
        field.setText(outcome.tag);
    }
    // The row still carries the old tag and is found by it. With the name Mira and the new tag
    // mira_v it then reads "Mira (mira_v)".
    if (QTreeWidgetItem* row = tree_->find_item_by_tag(old_tag)) {
        const QSignalBlocker quiet(tree_);
        row->setData(0, AtlasTree::KEY_ROLE, outcome.tag);
        row->setText(0, QStringLiteral("%1 (%2)").arg(profile_->name_editor()->text(), outcome.tag));
    }
    persist_atlas();
    host_.atlas_tag_renamed();
}

void InventoryApp::on_cat_changed(const QString& category)
{
    const AtlasItem* item = current_tag_ ? project().atlas.items.find(*current_tag_) : nullptr;
    if (filling_profile_ || !item || item->category == category)
        return;
    // A copy, because selection handling may reset or replace current_tag_ before the last step
    // uses the tag.
    const QString tag = *current_tag_;
    if (!confirmed(this, tr("Change Category"), model().change_category_question(tag, category))) {
        // The selector already shows the declined choice; refilling it brings back the item's
        // stored category.
        _fill_category_selector();
        return;
    }
    model().change_category(tag, category);
    persist_atlas();
    update_tree();
    _select_rows({tag});
}

void InventoryApp::convert_tags(const QStringList& tags, const QString& category)
{
    model().convert_tags(tags, category);
    persist_atlas();
    update_tree();
    _select_rows(tags);
}

void InventoryApp::delete_item(const QString& tag)
{
    const AtlasItem* item = project().atlas.items.find(tag);
    if (!item)
        return;
    if (item->category == UNCATEGORISED_TAGS) {
        prompts().information(this, tr("Already uncategorised"),
                              tr("This tag is already uncategorised. It will be removed automatically when nothing "
                                 "in the project uses it."));
        return;
    }
    if (!confirmed(this, tr("Move to Uncategorised"), model().move_to_uncategorised_question({tag})))
        return;
    model().move_to_uncategorised({tag});
    persist_atlas();
    update_tree();
    // The selection is read again so that the centre matches the tree as it stands after the
    // rebuild.
    on_item_selected();
}

void InventoryApp::delete_selected_items()
{
    // Tags that are already uncategorised drop out here, so the question and the move cover the
    // same list.
    const QStringList movable = model().movable_to_uncategorised(_selected_tags());
    if (movable.isEmpty()) {
        prompts().information(this, tr("Nothing to move"), tr("All selected tags are already in Uncategorised Tags."));
        return;
    }
    if (!confirmed(this, tr("Move to Uncategorised"), model().move_to_uncategorised_question(movable)))
        return;
    model().move_to_uncategorised(movable);
    persist_atlas();
    update_tree();
    on_item_selected();
}

void InventoryApp::add_category()
{
    QSet<QString> used;
    for (const AtlasCategory& category : project().atlas.categories)
        used.insert(category.singular);
    AddCategoryDialog dialog(this, std::nullopt, presets_, used);
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    const CategoryPreset chosen = dialog.selected_preset();
    if (const std::optional<AtlasRefusal> refusal = model().add_category(chosen)) {
        refuse(this, *refusal);
        return;
    }
    persist_atlas();
    host_.atlas_pictures_added();
    update_tree();
    _fill_category_selector();
    // on_item_selected shows the template editor only for a single selected row, so the old
    // selection goes first.
    tree_->clearSelection();
    tree_->setCurrentItem(tree_->category_row(chosen.singular));
}

void InventoryApp::delete_category(const QString& category)
{
    // Uncategorised Tags is ruled out first, so no question is asked about it.
    if (category == UNCATEGORISED_TAGS
        || !confirmed(this, tr("Delete Category"), model().delete_category_question(category)))
        return;
    model().delete_category(category);
    persist_atlas();
    update_tree();
    _fill_category_selector();
    on_item_selected();
}

void InventoryApp::edit_category_shape(const QString& category)
{
    const AtlasCategory* found = project().atlas.category(category);
    if (!found)
        return;
    AddCategoryDialog dialog(this, *found, {}, {});
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    // Looked up again, because the dialog ran its own event loop and the earlier pointer may no
    // longer be valid.
    if (AtlasCategory* edited = project().atlas.category(category)) {
        edited->icon = dialog.selected_icon();
        persist_atlas();
        update_tree();
        redraw_category_pictures(category);
    }
}
