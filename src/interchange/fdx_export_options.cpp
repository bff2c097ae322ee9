/*
 * Builds the dialog that asks which book, which version and which extras go into a Final Draft
 * export, and turns the answers into build options. The constructor fills the widgets, and the two
 * getters read their state at the moment they are called, so the caller asks for them once the
 * dialog has been accepted. Nothing is exported or stored here.
 */
#include "interchange/fdx_export_options.h"

#include "interchange/interchange_style.h"
#include "model/story_tree.h"
#include "model/version_slots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int MINIMUM_WIDTH = 460;

// Made without a parent: the box gets one when it is added to the layout of a group that itself
// goes into the dialog.
QCheckBox* checked_box(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

}  // namespace

FdxExportOptions::FdxExportOptions(const QList<std::shared_ptr<Book>>& books, QWidget* parent)
    : QDialog(parent), books_(books)
{
    setWindowTitle(tr("Export Final Draft (.fdx)"));
    setMinimumWidth(MINIMUM_WIDTH);
    setStyleSheet(shared_qss(palette()));

    auto* intro = new QLabel(tr("Exports the chosen book's screenplay to Final Draft, with the Act / Sequence "
                                "structure written to Final Draft's Outline timeline (the strips) and scene "
                                "synopses kept as scene summaries."));
    intro->setObjectName(QStringLiteral("sectionHint"));
    intro->setWordWrap(true);

    book_combo_ = new QComboBox;
    book_combo_->setObjectName(QStringLiteral("bookCombo"));
    // One entry per book, in list order and without skipping unnamed ones, because the chosen row
    // serves as the index into `books_`.
    for (const auto& book : books_)
        book_combo_->addItem(book->name.isEmpty() ? tr("Untitled") : book->name);
    // With a single book there is nothing to choose, so the box only shows its name.
    book_combo_->setEnabled(books_.size() > 1);

    version_combo_ = new QComboBox;
    version_combo_->setObjectName(QStringLiteral("versionCombo"));
    // Carries no data, which is how `build_options` tells it from a numbered version.
    version_combo_->addItem(tr("Each scene's current version"));
    // The slot number travels as the entry's data, so reading the choice depends neither on the
    // translated label nor on the row.
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
        version_combo_->addItem(tr("Version %1").arg(slot), slot);

    author_edit_ = new QLineEdit;
    author_edit_->setObjectName(QStringLiteral("authorEdit"));
    author_edit_->setPlaceholderText(tr("Optional — appears on the title page"));

    auto* source = new QGroupBox(tr("Source"));
    auto* source_form = new QFormLayout(source);
    source_form->addRow(tr("Book:"), book_combo_);
    source_form->addRow(tr("Version:"), version_combo_);
    source_form->addRow(tr("Author:"), author_edit_);

    title_check_ = checked_box(tr("Title page"), QStringLiteral("titleCheck"));
    smarttype_check_ = checked_box(tr("Seed character autocomplete (SmartType)"), QStringLiteral("smartTypeCheck"));
    number_check_ = checked_box(tr("Number scene headings"), QStringLiteral("numberCheck"));
    comments_check_ = checked_box(tr("Comments as Final Draft script notes"), QStringLiteral("commentsCheck"));
    auto* include = new QGroupBox(tr("Include"));
    auto* include_layout = new QVBoxLayout(include);
    // The order of this list is the order of the boxes on screen.
    for (QCheckBox* box : {title_check_, smarttype_check_, number_check_, comments_check_})
        include_layout->addWidget(box);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(source);
    layout->addWidget(include);
    layout->addLayout(dialog_buttons(*this, tr("Export…")));
}

std::shared_ptr<Book> FdxExportOptions::chosen_book() const
{
    // A combo box without entries reports -1; the range check turns that into a null book, which
    // callers must not dereference.
    const int index = book_combo_->currentIndex();
    return index >= 0 && index < books_.size() ? books_[index] : nullptr;
}

FdxBuildOptions FdxExportOptions::build_options() const
{
    FdxBuildOptions options;
    // Invalid for the first entry, and `version_mode` then keeps the default that FdxBuildOptions
    // gives it. Choosing "Version 2" yields 2.
    const QVariant version = version_combo_->currentData();
    if (version.isValid())
        options.version_mode = version.toInt();
    // An author of nothing but spaces counts as none given.
    options.author = author_edit_->text().trimmed();
    options.include_title = title_check_->isChecked();
    options.include_smarttype = smarttype_check_->isChecked();
    options.number_scenes = number_check_->isChecked();
    options.export_comments = comments_check_->isChecked();
    return options;
}

#include "moc_fdx_export_options.cpp"
