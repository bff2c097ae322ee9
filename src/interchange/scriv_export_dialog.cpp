/*
 * Builds the export options dialog and translates the state of its widgets into ExportOptions. The
 * constructor creates the buttons and boxes with their defaults and places them in groups;
 * options() later reads them back, so the widgets are the only store of the choices. Left
 * untouched, the dialog yields cards as notes, status colours, snapshots and atlas included, and
 * neither a zip nor a first-line indent.
 */
#include "interchange/scriv_export_dialog.h"

#include "interchange/interchange_style.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int MINIMUM_WIDTH = 500;

// The order of the arguments matters: `first` becomes the default. Adding both buttons to the
// layout makes them children of this group box, and Qt makes radio buttons exclusive among
// siblings, so the card choice and the colour choice do not switch each other off.
QGroupBox* choice_group(const QString& title, QRadioButton* first, QRadioButton* second)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setChecked(true);
    return group;
}

QCheckBox* check_box(const QString& text, const QString& name, bool checked)
{
    auto* box = new QCheckBox(text);
    // The object name identifies the widget to findChild() and to style sheet selectors; it is not
    // shown or translated.
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QRadioButton* radio(const QString& text, const QString& name)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    return button;
}

}  // namespace

ScrivExportDialog::ScrivExportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Export Scrivener Project"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumWidth(MINIMUM_WIDTH);
    // Applied to the dialog, so the style sheet also reaches the child widgets added below.
    setStyleSheet(shared_qss(palette()));

    auto* intro = new QLabel(tr("Export this project as a Scrivener 3 (.scriv) package.") + u'\n'
                             + tr("The manuscript (structure, prose, summaries, notes, status, tags) is exported in "
                                  "full. See the chosen options below."));
    intro->setObjectName(QStringLiteral("sectionHint"));
    intro->setWordWrap(true);

    cards_as_notes_ = radio(tr("Fold into document notes (simple, lossy)"), QStringLiteral("cardsAsNotes"));
    cards_as_children_ =
        radio(tr("Keep as child documents (round-trips losslessly)"), QStringLiteral("cardsAsChildren"));
    status_colors_ = radio(tr("Use the version status colour (recommended)"), QStringLiteral("statusColors"));
    theme_colors_ = radio(tr("Use card theme colours (cards only)"), QStringLiteral("themeColors"));

    snapshots_ = check_box(tr("Other versions as snapshots"), QStringLiteral("snapshotsCheck"), true);
    atlas_ = check_box(tr("Atlas entries as a Research folder"), QStringLiteral("atlasCheck"), true);
    zip_ = check_box(tr("Also create a .zip of the package"), QStringLiteral("zipCheck"), false);
    auto* include = new QGroupBox(tr("Include"));
    auto* include_layout = new QVBoxLayout(include);
    // These have no parent until the layout adds them, and their order here is the order on
    // screen.
    for (QCheckBox* box : {snapshots_, atlas_, zip_})
        include_layout->addWidget(box);

    indent_ = check_box(tr("Indent first line of each paragraph (auto-tab)"), QStringLiteral("indentCheck"), false);
    auto* formatting = new QGroupBox(tr("Formatting"));
    (new QVBoxLayout(formatting))->addWidget(indent_);

    auto* note = new QLabel(tr("Note: comments are written into document notes. The Authorship Certificate, "
                               "Designer/Publisher layouts and Bubbles/Timeline views are not exported."));
    note->setObjectName(QStringLiteral("scrivExportNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #777; font-size: 11px;"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(choice_group(tr("Cards (scene beats)"), cards_as_notes_, cards_as_children_));
    layout->addWidget(
        choice_group(tr("Scrivener Label colour (one colour slot per item)"), status_colors_, theme_colors_));
    layout->addWidget(include);
    layout->addWidget(formatting);
    layout->addWidget(note);
    layout->addLayout(dialog_buttons(*this, tr("Export…")));
}

// Reads the current state, whether or not the dialog was accepted. One button of each pair is
// enough, since exactly one of the two is checked. Fields without a widget, such as skeleton_dir,
// keep their defaults.
scriv::ExportOptions ScrivExportDialog::options() const
{
    scriv::ExportOptions options;
    options.card_mode = cards_as_children_->isChecked() ? scriv::CardMode::Children : scriv::CardMode::Notes;
    options.color_slot = theme_colors_->isChecked() ? scriv::ColorSlot::Theme : scriv::ColorSlot::Status;
    options.include_snapshots = snapshots_->isChecked();
    options.include_atlas = atlas_->isChecked();
    options.zip_package = zip_->isChecked();
    options.first_line_indent = indent_->isChecked();
    return options;
}

#include "moc_scriv_export_dialog.cpp"
