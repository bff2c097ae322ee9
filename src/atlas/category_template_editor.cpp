/*
 * Edits one category's template of profile fields, along with its picture and shape. A single
 * editor serves one category after another: load_category sets category_, and the other methods
 * look the record up by that key when they need it. Edits inside a row flow from the field list
 * into the record, while adding, deleting and moving change the record first and then rebuild the
 * rows from it. Each change to the template is followed by persist_atlas.
 */
#include "atlas/category_template_editor.h"

#include "atlas/atlas_profile_page.h"
#include "atlas/inventory_app.h"
#include "atlas/picture_adjuster.h"
#include "atlas/template_field_list.h"
#include "model/project.h"
#include "platform/prompts.h"
#include "platform/qss_generator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CategoryTemplateEditor::CategoryTemplateEditor(InventoryApp& atlas, QWidget* parent) : QWidget(parent), atlas_(atlas)
{
    field_list_ = new TemplateFieldList;
    add_field_button_ = new QPushButton(tr("+ Add field"));
    auto* fields_title = new QLabel(tr("Profile Fields"));
    QFont bold = fields_title->font();
    bold.setBold(true);
    fields_title->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // Besides returning the top widget, _build_top creates picture_, adjuster_ and title_, which
    // load_category relies on.
    layout->addWidget(_build_top());
    layout->addWidget(fields_title);
    layout->addWidget(field_list_, 1);
    layout->addWidget(add_field_button_, 0, Qt::AlignLeft);

    connect(add_field_button_, &QPushButton::clicked, this, &CategoryTemplateEditor::add_field);
    connect(field_list_, &TemplateFieldList::field_changed, this, &CategoryTemplateEditor::_store_fields_from_rows);
    connect(field_list_, &TemplateFieldList::delete_requested, this, &CategoryTemplateEditor::delete_field);
    connect(field_list_, &TemplateFieldList::move_requested, this, &CategoryTemplateEditor::move_field);
}

QWidget* CategoryTemplateEditor::_build_top()
{
    auto* top = new QWidget;
    // Made before the adjuster, which is handed a reference to this label.
    picture_ = new QLabel;
    picture_->setFixedSize(AtlasProfilePage::PICTURE_SIDE, AtlasProfilePage::PICTURE_SIDE);
    // The adjuster is given callbacks instead of a category, because the category on show changes
    // during the editor's life. `shown` answers with an empty string until one is loaded.
    adjuster_ = new PictureAdjuster(*picture_,
                                    {.shown = [this] { return category_.value_or(QString()); },
                                     .placement =
                                         [this](const QString& key) {
                                             return atlas_.placement_of({key, true});
                                         },
                                     .has_picture =
                                         [this](const QString& key) {
                                             const AtlasCategory* category = atlas_.project().atlas.category(key);
                                             // The key may match no category, and the picture id
                                             // may be unset or set but empty; all three count as
                                             // having no picture.
                                             return category && category->profile_pic_id
                                                    && !category->profile_pic_id->isEmpty();
                                         },
                                     .redraw = [this] { redraw_picture(); },
                                     .finished =
                                         [this](const QString& key) {
                                             // Uses the key handed over rather than category_, so
                                             // the result belongs to the category that was
                                             // adjusted.
                                             atlas_.redraw_category_pictures(key);
                                             atlas_.persist_atlas();
                                         }},
                                    true, this);

    title_ = new QLabel;
    QFont title_font = title_->font();
    title_font.setBold(true);
    title_font.setPointSize(20);
    title_->setFont(title_font);
    auto* explanation = new QLabel(tr("This is the template for every entry in this category. Drag fields to reorder. "
                                      "Children inherit these fields."));
    explanation->setWordWrap(true);
    explanation->setProperty(HINT_PROPERTY, true);
    auto* change_picture = new QPushButton(tr("Change Category Picture"));
    auto* change_shape = new QPushButton(tr("Change Shape"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change_picture);
    buttons->addWidget(change_shape);
    // The adjuster owns the logic of these two buttons; the editor only gives them a place in its
    // row.
    buttons->addWidget(adjuster_->ok_button());
    buttons->addWidget(adjuster_->cancel_button());
    buttons->addStretch(1);

    auto* text = new QVBoxLayout;
    text->addWidget(title_);
    text->addWidget(explanation);
    text->addLayout(buttons);
    text->addStretch(1);
    auto* layout = new QHBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_, 0, Qt::AlignTop);
    layout->addLayout(text, 1);

    connect(change_picture, &QPushButton::clicked, this, [this] {
        // Until load_category has run there is no category, and a click does nothing.
        if (category_)
            atlas_.change_profile_pic_for_category(*category_);
    });
    connect(change_shape, &QPushButton::clicked, this, [this] {
        if (category_)
            atlas_.edit_category_shape(*category_);
    });
    return top;
}

void CategoryTemplateEditor::load_category(const QString& singular)
{
    // Must come before category_ changes: the adjuster learns its category through `shown`, which
    // would otherwise already name the new one while the old adjustment is being finished.
    adjuster_->finish();
    category_ = singular;
    title_->setText(atlas_.model().get_plural(singular));
    redraw_picture();
    _show_fields();
}

void CategoryTemplateEditor::redraw_picture()
{
    if (category_)
        atlas_.render_profile_pic_into(*picture_, {*category_, true});
}

void CategoryTemplateEditor::_show_fields()
{
    const AtlasCategory* category = category_ ? atlas_.project().atlas.category(*category_) : nullptr;
    // A category that is not found gives an empty list, so the rows of the previous one do not
    // stay on show.
    field_list_->set_fields(category ? category->template_fields : QList<AtlasField>());
}

void CategoryTemplateEditor::_store_fields_from_rows()
{
    if (AtlasCategory* category = category_ ? atlas_.project().atlas.category(*category_) : nullptr) {
        // The whole template is replaced by what the rows hold, so the list must be showing this
        // category's fields. The rows already contain the edit and are not rebuilt.
        category->template_fields = field_list_->fields();
        atlas_.persist_atlas();
    }
}

void CategoryTemplateEditor::add_field()
{
    AtlasCategory* category = category_ ? atlas_.project().atlas.category(*category_) : nullptr;
    if (!category)
        return;
    // The new field starts without a label, which the user fills in through its row; that edit
    // comes back by way of _store_fields_from_rows.
    category->template_fields.append(AtlasField{.type = QStringLiteral("text")});
    atlas_.persist_atlas();
    _show_fields();
}

void CategoryTemplateEditor::delete_field(int index)
{
    AtlasCategory* category = category_ ? atlas_.project().atlas.category(*category_) : nullptr;
    if (!category || index < 0 || index >= category->template_fields.size())
        return;
    // Copied, since the label is still needed for the question and for removing the values.
    const QString label = category->template_fields[index].label;
    AtlasModel model = atlas_.model();
    // Entries' values are looked up by label, so a field without one counts as unused and goes
    // without a question. If "Age" is filled in for 3 entries, the user is asked first, and any
    // answer but Yes leaves both field and values as they were.
    if (const int in_use = label.isEmpty() ? 0 : model.count_field_values(*category_, label); in_use > 0) {
        if (prompts().question(this, tr("Delete field?"), AtlasModel::delete_field_question(in_use, label),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // The values go together with the field, and the atlas is saved after both changes.
        model.remove_field_values(*category_, label);
    }
    category->template_fields.removeAt(index);
    atlas_.persist_atlas();
    _show_fields();
}

void CategoryTemplateEditor::move_field(int index, int step)
{
    AtlasCategory* category = category_ ? atlas_.project().atlas.category(*category_) : nullptr;
    // The swap is made directly in the record's list. When it reports false, there is nothing to
    // save and the rows stay as they are.
    if (!category || !swap_with_neighbour(category->template_fields, index, step))
        return;
    atlas_.persist_atlas();
    _show_fields();
}

#include "moc_category_template_editor.cpp"
