/*
 * Builds the form of export choices and reads it back as a TreatmentOptions. One string ties each
 * switch together: it is the key in TREATMENT_OPTION_FIELDS and the object name of the check box.
 * _option_box uses it to start the box at the default, and options() uses it to store the box's
 * state in the same field. The font and paper have combo boxes of their own, with defaults when
 * nothing is selected.
 */
#include "publishing/treatment_options_dialog.h"

#include "model/font_tables.h"
#include "model/paper_sizes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int TREATMENT_DIALOG_WIDTH = 440;
constexpr int TREATMENT_GRID_COLUMNS = 2;

// Where each check box writes its choice.
const QHash<QString, bool TreatmentOptions::*> TREATMENT_OPTION_FIELDS{
    {"title_book", &TreatmentOptions::title_book},
    {"title_act", &TreatmentOptions::title_act},
    {"title_chapter", &TreatmentOptions::title_chapter},
    {"title_scene", &TreatmentOptions::title_scene},
    {"summary_book", &TreatmentOptions::summary_book},
    {"summary_act", &TreatmentOptions::summary_act},
    {"summary_chapter", &TreatmentOptions::summary_chapter},
    {"summary_scene", &TreatmentOptions::summary_scene},
    {"notes", &TreatmentOptions::notes},
    {"cards", &TreatmentOptions::cards},
    {"tags", &TreatmentOptions::tags},
    {"status_version", &TreatmentOptions::status_version},
    {"sources", &TreatmentOptions::sources},
};

// Fills the grid row by row: with two columns, box 2 lands in row 1, column 0. The boxes come
// without a parent and get one through the layout.
QGroupBox* treatment_grid_group(const QString& title, const QList<QCheckBox*>& boxes)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        grid->addWidget(boxes[i], int(i / TREATMENT_GRID_COLUMNS), int(i % TREATMENT_GRID_COLUMNS));
    return group;
}

}  // namespace

TreatmentOptionsDialog::TreatmentOptionsDialog(const TreatmentLabels& labels, const QString& project_font,
                                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Export Treatment"));
    setMinimumWidth(TREATMENT_DIALOG_WIDTH);

    auto* intro = new QLabel(tr("Export a condensed PDF overview of your whole project — summaries, cards, tags, "
                                "status and sources — without any of the prose or script text."));
    intro->setWordWrap(true);

    font_box_ = new QComboBox;
    font_box_->setObjectName(QStringLiteral("fontCombo"));
    font_box_->addItems(get_book_font_names());
    const int project_row = font_box_->findText(project_font);
    // Falls back from the project's font to the default font and then to the first row, because
    // findText gives -1 for a font that is not listed.
    font_box_->setCurrentIndex(project_row >= 0 ? project_row
                                                : std::max(0, font_box_->findText(DEFAULT_TREATMENT_FONT)));
    paper_box_ = new QComboBox;
    paper_box_->setObjectName(QStringLiteral("paperCombo"));
    // The label is what the user sees; the token is stored as the row's data, and that is what
    // options() reads.
    for (const PaperSize& paper : PAPER_SIZES)
        paper_box_->addItem(paper.label, paper.token);
    auto* choices = new QFormLayout;
    choices->addRow(tr("Font:"), font_box_);
    choices->addRow(tr("Paper:"), paper_box_);

    const QStringList levels{labels.book, labels.act, labels.chapter, labels.scene};
    // Runs parallel to `levels`, so both need the same order and length. The user's words only
    // label the boxes, while these fixed keys form the option names: index 2 gives "title_chapter"
    // and "summary_chapter", whatever a chapter is called in the project.
    const QStringList level_keys{"book", "act", "chapter", "scene"};
    QList<QCheckBox*> titles;
    QList<QCheckBox*> summaries;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        titles.append(_option_box(levels[i], QStringLiteral("title_") + level_keys[i]));
        summaries.append(_option_box(levels[i] + tr(" summary"), QStringLiteral("summary_") + level_keys[i]));
    }
    auto* details = new QGroupBox(labels.scene + tr(" details"));
    auto* details_layout = new QVBoxLayout(details);
    // A single ampersand in a check box's text would mark a shortcut key, so it is doubled to show
    // as one.
    for (QCheckBox* box : {_option_box(tr("Cards"), "cards"), _option_box(tr("Tags"), "tags"),
                           _option_box(tr("Status && version"), "status_version"),
                           _option_box(tr("Sources"), "sources"), _option_box(labels.scene + tr(" notes"), "notes")})
        details_layout->addWidget(box);

    auto* buttons = new QDialogButtonBox;
    // As the default button it also answers the Enter key.
    buttons->addButton(tr("Export PDF…"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Setting the layouts on the dialog gives it the widgets made above without a parent, so it
    // deletes them with itself.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(choices);
    layout->addWidget(treatment_grid_group(tr("Titles"), titles));
    layout->addWidget(treatment_grid_group(tr("Summaries"), summaries));
    layout->addWidget(details);
    layout->addWidget(buttons);
}

// `option` must be a key of TREATMENT_OPTION_FIELDS: for an unknown one value() returns a null
// member pointer, which must not be applied to the options.
QCheckBox* TreatmentOptionsDialog::_option_box(const QString& text, const QString& option)
{
    static const TreatmentOptions DEFAULTS;
    auto* box = new QCheckBox(text);
    // options() finds the field again by this name, so it must not be changed later.
    box->setObjectName(option);
    box->setChecked(DEFAULTS.*TREATMENT_OPTION_FIELDS.value(option));
    option_boxes_.append(box);
    return box;
}

// Reads the boxes as they stand at the moment of the call, so it can be called repeatedly and
// while the dialog is open.
TreatmentOptions TreatmentOptionsDialog::options() const
{
    TreatmentOptions options;
    for (const QCheckBox* box : option_boxes_)
        options.*TREATMENT_OPTION_FIELDS.value(box->objectName()) = box->isChecked();
    // With no font listed the text is empty, and the default set by TreatmentOptions stays.
    if (!font_box_->currentText().isEmpty())
        options.font_family = font_box_->currentText();
    const QString paper = paper_box_->currentData().toString();
    options.paper_size = paper.isEmpty() ? DEFAULT_TREATMENT_PAPER : paper;
    return options;
}

#include "moc_treatment_options_dialog.cpp"
