/*
 * Builds one of two forms in the constructor: the edit form with little more than a shape grid, or
 * the add form with a list of choices, name fields, shape and template. In the add form the
 * current row decides what the right side shows, and fields_ holds the working copy of the
 * template. Edits in the field list are copied into fields_, and adding, deleting or moving a
 * field changes that copy and then shows it again. The selected_ methods read the widgets, so they
 * give the state at the time of the call.
 */
#include "atlas/add_category_dialog.h"

#include "atlas/shape_grid.h"
#include "atlas/template_field_list.h"
#include "model/asset_folders.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int CHOICE_LIST_WIDTH = 220;
constexpr int CHOICE_ICON_SIDE = 28;

// Falls back from the plural to the singular and then to "?", so that a row is never blank.
QString shown_name(const CategoryPreset& preset)
{
    if (!preset.plural.isEmpty())
        return preset.plural;
    return preset.singular.isEmpty() ? QStringLiteral("?") : preset.singular;
}

}  // namespace

AddCategoryDialog::AddCategoryDialog(QWidget* parent, const std::optional<AtlasCategory>& prefill,
                                     const QList<CategoryPreset>& presets, const QSet<QString>& used_singulars)
    : QDialog(parent)
{
    // The button box must exist before either form is built: both put it into their layout, and
    // the add form also switches its OK button.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (prefill)
        _build_edit(*prefill);
    else
        _build_add(presets, used_singulars);
}

QPushButton* AddCategoryDialog::ok_button() const { return buttons_->button(QDialogButtonBox::Ok); }

// Leaves choices_, field_list_ and the name fields null. The result methods allow for that: here
// selected_preset() carries the shape alone, with empty names and an empty template.
void AddCategoryDialog::_build_edit(const AtlasCategory& category)
{
    setWindowTitle(tr("Edit Category"));
    resize(380, 240);
    shape_grid_ = new ShapeGrid(category.shape());
    // The bold tags make the label rich text, so the name is escaped; a "<" in it would otherwise
    // be read as markup.
    auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(category.plural.toHtmlEscaped()));
    auto* form = new QFormLayout;
    form->addRow(tr("Category:"), name);
    form->addRow(tr("Shape:"), shape_grid_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons_);
}

void AddCategoryDialog::_build_add(const QList<CategoryPreset>& presets, const QSet<QString>& used_singulars)
{
    setWindowTitle(tr("Add Category"));
    resize(720, 540);
    // Keeps the order of the presets, since the position in offered_ is also the row in the list.
    for (const CategoryPreset& preset : presets)
        if (!used_singulars.contains(preset.singular))
            offered_.append(preset);

    choices_ = new QListWidget;
    choices_->setFixedWidth(CHOICE_LIST_WIDTH);
    choices_->setIconSize(QSize(CHOICE_ICON_SIDE, CHOICE_ICON_SIDE));
    for (const CategoryPreset& preset : std::as_const(offered_))
        new QListWidgetItem(QIcon(resolve_asset(QStringLiteral("shapes/%1.png").arg(preset.icon))), shown_name(preset),
                            choices_);
    // Must stay the last row, because _custom_chosen() recognises it by its number: with five
    // presets offered they take rows 0 to 4 and this one row 5. With none left it is row 0.
    auto* custom = new QListWidgetItem(tr("✎  Custom…"), choices_);
    custom->setToolTip(tr("Define your own category name and starter fields."));

    auto* intro = new QLabel(tr("Pick a category to add. Each category comes with a default shape and a starter set "
                                "of custom fields — you can adjust everything here before clicking OK."));
    intro->setWordWrap(true);
    auto* sides = new QHBoxLayout;
    sides->addWidget(choices_);
    // Creates the name fields, the header and the field list, so it has to run before the
    // connections below use them.
    sides->addWidget(_build_choice_side(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(sides, 1);
    layout->addWidget(buttons_);

    connect(choices_, &QListWidget::currentRowChanged, this, &AddCategoryDialog::_on_choice);
    connect(singular_field_, &QLineEdit::textChanged, this, &AddCategoryDialog::_update_ok);
    connect(plural_field_, &QLineEdit::textChanged, this, [this](const QString& plural) {
        header_->setText(plural.trimmed().isEmpty() ? tr("Custom category") : plural.trimmed());
        _update_ok();
    });
    ok_button()->setEnabled(false);
    // Comes after the connections, because this change of row is what calls _on_choice() to fill
    // the right side and settle the OK button.
    choices_->setCurrentRow(0);
}

QWidget* AddCategoryDialog::_build_choice_side()
{
    auto* side = new QWidget;
    header_ = new QLabel;
    QFont bold = header_->font();
    bold.setBold(true);
    bold.setPointSize(14);
    header_->setFont(bold);

    custom_names_ = new QWidget;
    singular_field_ = new QLineEdit;
    singular_field_->setPlaceholderText(tr("e.g. person, place, thing"));
    plural_field_ = new QLineEdit;
    plural_field_->setPlaceholderText(tr("e.g. people, places, things"));
    auto* names = new QFormLayout(custom_names_);
    names->setContentsMargins(0, 0, 0, 0);
    names->addRow(tr("Singular:"), singular_field_);
    names->addRow(tr("Plural:"), plural_field_);

    shape_grid_ = new ShapeGrid(1);
    auto* shape_row = new QFormLayout;
    shape_row->addRow(tr("Shape:"), shape_grid_);

    auto* hint = new QLabel(tr("These are the fields every entry in this category will have by default. You can keep "
                               "them as-is or tweak now."));
    hint->setWordWrap(true);
    field_list_ = new TemplateFieldList;
    add_field_button_ = new QPushButton(tr("+ Add field"));

    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header_);
    layout->addWidget(custom_names_);
    layout->addLayout(shape_row);
    layout->addWidget(new QLabel(tr("Custom fields:")));
    layout->addWidget(hint);
    layout->addWidget(field_list_, 1);
    layout->addWidget(add_field_button_, 0, Qt::AlignLeft);

    // Only the copy is refreshed; the widget already shows the edit and needs no rebuilding.
    connect(field_list_, &TemplateFieldList::field_changed, this, [this] { fields_ = field_list_->fields(); });
    connect(field_list_, &TemplateFieldList::delete_requested, this, [this](int index) {
        // The widget is read first so that text typed in other fields survives the rebuild, and
        // the index is checked against this fresh list.
        fields_ = field_list_->fields();
        if (index >= 0 && index < fields_.size())
            fields_.removeAt(index);
        _show_fields();
    });
    connect(field_list_, &TemplateFieldList::move_requested, this, [this](int index, int step) {
        fields_ = field_list_->fields();
        // The list is shown again only if the swap reports success.
        if (swap_with_neighbour(fields_, index, step))
            _show_fields();
    });
    connect(add_field_button_, &QPushButton::clicked, this, [this] {
        if (choices_->currentRow() < 0)
            return;
        fields_ = field_list_->fields();
        // The new field starts without a label, and selected_template() drops it if it is still
        // unlabelled when the result is read.
        fields_.append(AtlasField{.type = QStringLiteral("text")});
        _show_fields();
    });
    return side;
}

// Also false in the edit form, where there is no list.
bool AddCategoryDialog::_custom_chosen() const { return choices_ && choices_->currentRow() == offered_.size(); }

// Loads the right side from the chosen row. Template edits made under the previous row are
// replaced, while names typed for the custom entry stay in their fields and return with it. The
// custom entry starts with shape 1 and no fields.
void AddCategoryDialog::_on_choice(int row)
{
    // The list reports -1 when no row is current; offered_ must not be indexed with that.
    if (row < 0)
        return;
    const bool custom = _custom_chosen();
    custom_names_->setVisible(custom);
    if (custom) {
        const QString plural = plural_field_->text().trimmed();
        header_->setText(plural.isEmpty() ? tr("Custom category") : plural);
        shape_grid_->set_shape(1);
        fields_.clear();
    } else {
        const CategoryPreset& preset = offered_[row];
        header_->setText(shown_name(preset));
        // A preset without a positive icon number gets shape 1.
        shape_grid_->set_shape(preset.icon > 0 ? preset.icon : 1);
        fields_ = preset.template_fields;
    }
    _show_fields();
    _update_ok();
}

void AddCategoryDialog::_show_fields() { field_list_->set_fields(fields_); }

void AddCategoryDialog::_update_ok()
{
    // A preset needs no further input. The custom entry needs both names, and blanks do not count:
    // "place" with a plural of " " keeps OK disabled.
    const bool valid = !_custom_chosen()
                       || (!singular_field_->text().trimmed().isEmpty() && !plural_field_->text().trimmed().isEmpty());
    ok_button()->setEnabled(choices_->currentRow() >= 0 && valid);
}

int AddCategoryDialog::selected_icon() const { return shape_grid_->shape(); }

// Reads the live field list, or the empty fields_ in the edit form. Trimming serves the test only,
// so a kept label retains its outer blanks.
QList<AtlasField> AddCategoryDialog::selected_template() const
{
    QList<AtlasField> kept;
    for (const AtlasField& field : field_list_ ? field_list_->fields() : fields_)
        if (!field.label.trimmed().isEmpty())
            kept.append(field);
    return kept;
}

CategoryPreset AddCategoryDialog::selected_preset() const
{
    CategoryPreset chosen;
    if (_custom_chosen()) {
        chosen.singular = singular_field_->text().trimmed();
        chosen.plural = plural_field_->text().trimmed();
    } else if (choices_ && choices_->currentRow() >= 0) {
        chosen = offered_[choices_->currentRow()];
    }
    // Shape and template are overwritten last, so the user's changes win over the preset copied
    // above while its other members are kept.
    chosen.icon = selected_icon();
    chosen.template_fields = selected_template();
    return chosen;
}

#include "moc_add_category_dialog.cpp"
