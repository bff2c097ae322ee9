/*
 * Runs a modal wizard that turns a chosen template into text. Picking a category refills the
 * template list, and the current row there picks the template; _show_template then builds a new
 * form, in which _add_field_row gives each field one control and one reader at the field's own
 * index. accept() calls the readers in that order, lets template_lines make the lines and leaves
 * them in generated_text. The template pointers passed around point into templates_, which is
 * const and so keeps its elements in place. _open_stack_templates_dialog loads the templates, runs
 * the wizard and writes the result into the editor.
 */
#include "planning/stack_templates_dialog.h"

#include "model/asset_folders.h"
#include "planning/card_looks_panel.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString ALL_CATEGORIES = QStringLiteral("All");
constexpr int TEXTAREA_HEIGHT = 80;

// Long names wrap instead of being cut or scrolled sideways, and Adjust lays the items out again
// when a splitter changes the width. The list starts without a parent; the layout in titled()
// gives it one.
QListWidget* wrapping_list()
{
    auto* list = new QListWidget;
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    return list;
}

QWidget* titled(const QString& title, QWidget* content)
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bold_label(title));
    layout->addWidget(content, 1);
    return pane;
}

// Categories come in order of first appearance, after "All". A template whose own category is
// "All" adds no second row.
QStringList categories_of(const QList<StackTemplate>& templates)
{
    QStringList categories{ALL_CATEGORIES};
    for (const StackTemplate& entry : templates)
        if (!categories.contains(entry.category))
            categories.append(entry.category);
    return categories;
}

// A control for the field and the way to read what the user made of it.
std::pair<QWidget*, std::function<TemplateFieldValue()>> field_control(const TemplateField& field)
{
    switch (field.type) {
    case TemplateFieldType::TextArea: {
        auto* edit = new QPlainTextEdit(field.default_text);
        edit->setPlaceholderText(field.placeholder);
        edit->setFixedHeight(TEXTAREA_HEIGHT);
        // The readers hold the bare control pointer, so they may be called only while the form
        // exists. _show_template clears them before it replaces the form.
        return {edit, [edit] { return TemplateFieldValue{edit->toPlainText()}; }};
    }
    case TemplateFieldType::Dropdown: {
        auto* combo = new QComboBox;
        combo->addItems(field.options);
        // A default that is not among the options is passed over, and the box stays on the first
        // option, which addItems() made current.
        if (field.options.contains(field.default_text))
            combo->setCurrentText(field.default_text);
        return {combo, [combo] { return TemplateFieldValue{combo->currentText()}; }};
    }
    case TemplateFieldType::Checkbox: {
        auto* box = new QCheckBox;
        box->setChecked(field.default_checked);
        return {box, [box] { return TemplateFieldValue{{}, box->isChecked()}; }};
    }
    // _add_field_row deals with static fields before it asks for a control, so in practice only
    // text fields reach the line edit below.
    case TemplateFieldType::Text:
    case TemplateFieldType::Static:
        break;
    }
    auto* line = new QLineEdit(field.default_text);
    line->setPlaceholderText(field.placeholder);
    return {line, [line] { return TemplateFieldValue{line->text()}; }};
}

// The text colour, faded: grey on light windows and on dark ones alike.
QString faded(const QColor& text, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(text.red()).arg(text.green()).arg(text.blue()).arg(alpha);
}

QLabel* static_note(int number, const TemplateField& field, const QColor& text)
{
    auto* note = new QLabel(QStringLiteral("%1. %2").arg(number).arg(field.text.trimmed()));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { font-style: italic; color: %1; padding: 4px 8px; "
                                       "background-color: %2; border-radius: 4px; }")
                            .arg(faded(text, 190), faded(text, 10)));
    return note;
}

}  // namespace

StackTemplatesDialog::StackTemplatesDialog(QList<StackTemplate> templates, QWidget* parent)
    : QDialog(parent), templates_(std::move(templates))
{
    setWindowTitle(tr("Stack Templates"));
    setModal(true);
    setMinimumSize(900, 600);
    resize(1080, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    auto* intro = new QLabel(tr("Pick a template, fill it in, then click OK to drop the result into your cards."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* panes = new QSplitter(Qt::Horizontal);
    panes->setChildrenCollapsible(false);
    panes->addWidget(_build_lists());
    panes->addWidget(_build_form_pane());
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 2);
    panes->setSizes({320, 760});
    layout->addWidget(panes, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Use Template"));
    connect(buttons, &QDialogButtonBox::accepted, this, &StackTemplatesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Filled last on purpose: selecting the first row runs _show_category and _show_template at
    // once, and these use the description and scroll area that _build_form_pane creates.
    categories_->addItems(categories_of(templates_));
    categories_->setCurrentRow(0);
}

QWidget* StackTemplatesDialog::_build_lists()
{
    auto* lists = new QSplitter(Qt::Vertical);
    lists->setChildrenCollapsible(false);
    categories_ = wrapping_list();
    template_list_ = wrapping_list();
    lists->addWidget(titled(tr("Categories:"), categories_));
    lists->addWidget(titled(tr("Template:"), template_list_));
    lists->setStretchFactor(0, 1);
    lists->setStretchFactor(1, 2);
    lists->setSizes({220, 440});
    connect(categories_, &QListWidget::currentTextChanged, this, &StackTemplatesDialog::_show_category);
    connect(template_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row counts only the templates of the chosen category, so the index into templates_
        // comes from the item's data. A row without an item gives nullptr, which leaves the form
        // empty.
        const QListWidgetItem* item = template_list_->item(row);
        _show_template(item ? &templates_[item->data(Qt::UserRole).toInt()] : nullptr);
    });
    return lists;
}

QWidget* StackTemplatesDialog::_build_form_pane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    description_ = new QLabel;
    description_->setWordWrap(true);
    layout->addWidget(description_);
    form_scroll_ = new QScrollArea;
    form_scroll_->setWidgetResizable(true);
    layout->addWidget(form_scroll_, 1);
    return pane;
}

bool StackTemplatesDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The theme's text colour, which the greyed texts are made from, is known once the style
    // sheet has polished the dialog; nothing is typed into the form yet.
    if (event->type() == QEvent::Polish) {
        description_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-style: italic; }")
                                        .arg(faded(palette().color(QPalette::WindowText), 170)));
        // Builds the form anew, because the one made in the constructor took the colours of its
        // notes and dotted underlines from the palette before it was polished.
        _show_template(shown_);
    }
    return handled;
}

void StackTemplatesDialog::_show_category(const QString& category)
{
    template_list_->clear();
    for (qsizetype i = 0; i < templates_.size(); ++i) {
        if (category != ALL_CATEGORIES && templates_[i].category != category)
            continue;
        auto* item = new QListWidgetItem(templates_[i].name, template_list_);
        // Keeps the position in the full list: if only templates 1 and 4 match, rows 0 and 1 carry
        // 1 and 4.
        item->setData(Qt::UserRole, int(i));
    }
    // Selecting a row reaches _show_template through currentRowChanged. With no rows there is
    // nothing to select, so the form is emptied directly.
    if (template_list_->count() > 0)
        template_list_->setCurrentRow(0);
    else
        _show_template(nullptr);
}

void StackTemplatesDialog::_show_template(const StackTemplate* chosen)
{
    // shown_, controls_ and readers_ have to change together, since accept() matches the readers
    // to the fields of shown_ by index. A null template leaves all three empty.
    shown_ = chosen;
    controls_.clear();
    readers_.clear();
    description_->setText(chosen ? chosen->description : QString());
    // A fresh form each time: nothing typed for one template leaks into the next.
    auto* form_widget = new QWidget;
    form_ = new QFormLayout(form_widget);
    form_->setLabelAlignment(Qt::AlignLeft);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // setWidget() deletes the previous form along with its controls, which is why the lists
    // pointing to them were cleared first.
    form_scroll_->setWidget(form_widget);
    if (!chosen)
        return;
    // Steps count from 1 and static notes take a number too: a note in second place is 2 and the
    // field after it 3.
    for (qsizetype i = 0; i < chosen->fields.size(); ++i)
        _add_field_row(int(i) + 1, chosen->fields[i]);
}

// Both ways through append exactly one control and one reader, which keeps readers_ in step with
// the template's fields.
void StackTemplatesDialog::_add_field_row(int number, const TemplateField& field)
{
    if (field.type == TemplateFieldType::Static) {
        QLabel* note = static_note(number, field, palette().color(QPalette::WindowText));
        note->setToolTip(field.tooltip);
        form_->addRow(note);
        controls_.append(note);
        // Only holds the place: a static field's text comes from the field itself, but without
        // this entry later values would slide onto the wrong fields.
        readers_.append([] { return TemplateFieldValue{}; });
        return;
    }
    auto* label = new QLabel(QStringLiteral("%1. %2").arg(number).arg(field.shown_label()));
    auto [control, reader] = field_control(field);
    if (!field.tooltip.isEmpty()) {
        label->setToolTip(field.tooltip);
        label->setStyleSheet(QStringLiteral("QLabel { border-bottom: 1px dotted %1; }")
                                 .arg(faded(palette().color(QPalette::WindowText), 130)));
        control->setToolTip(field.tooltip);
    }
    form_->addRow(label, control);
    controls_.append(control);
    readers_.append(std::move(reader));
}

void StackTemplatesDialog::accept()
{
    QList<TemplateFieldValue> values;
    for (const auto& read : readers_)
        values.append(read());
    const QStringList lines = shown_ ? template_lines(shown_->fields, values) : QStringList();
    // Returning without the base call keeps the dialog open, with what was typed still in the
    // form.
    if (lines.isEmpty()) {
        prompts().information(this, tr("Nothing to add"),
                              tr("All fields are empty — fill in at least one before clicking Use Template."));
        return;
    }
    // Stored before the dialog closes, because the caller reads it as soon as the dialog has run.
    generated_text = lines.join(QLatin1Char('\n'));
    QDialog::accept();
}

void _open_stack_templates_dialog(QPlainTextEdit& target_text_edit, QWidget* parent_dialog)
{
    QList<StackTemplate> templates = _load_stack_templates(_resource_dir());
    // A missing file, a broken one and an empty list of templates look the same here, so one
    // message covers them; the log tells the first two apart.
    if (templates.isEmpty()) {
        prompts().information(parent_dialog, QObject::tr("No Templates"),
                              QObject::tr("No stack templates were found.") + QStringLiteral("\n\n")
                                  + QObject::tr("Add templates to stack_templates.json next to the app to see them "
                                                "here."));
        return;
    }
    StackTemplatesDialog wizard(std::move(templates), parent_dialog);
    // An accepted form can still give empty text: a single optional field left blank makes one
    // empty line, which joins to nothing. The editor then stays as it was.
    if (prompts().exec_dialog(wizard) != QDialog::Accepted || wizard.generated_text.isEmpty())
        return;
    // Trailing white space is cut so that one empty line separates old and new, however many
    // breaks the text ended with. Text made of white space alone counts as nothing and is
    // replaced.
    QString kept = target_text_edit.toPlainText();
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    // Through a cursor, so the writer can undo the insertion in the editor.
    QTextCursor cursor(target_text_edit.document());
    // The whole document is selected because the insertion replaces it: the trimmed old text goes
    // back in together with the new lines, as one undo step.
    cursor.select(QTextCursor::Document);
    cursor.insertText(kept.isEmpty() ? wizard.generated_text : kept + QStringLiteral("\n\n") + wizard.generated_text);
    // The cursor now stands behind the inserted text, so typing continues at the end.
    target_text_edit.setTextCursor(cursor);
    target_text_edit.setFocus();
}

#include "moc_stack_templates_dialog.cpp"
