/*
 * Runs the import window for a screenplay, from chosen file to finished book. load() reads the
 * file in a job and show_read() keeps the result in read_, from which the title and act start
 * pages are proposed. import_script() checks that state, then hands copies of the script and
 * settings to a second job, whose book goes to finish_import(). An empty read_ means that no file
 * has been read successfully, so code must test it before use.
 */
#include "interchange/fountain_importer.h"

#include "interchange/import_job.h"
#include "interchange/importer_host.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr QSize FOUNTAIN_WINDOW_SIZE(640, 580);
constexpr QSize FOUNTAIN_LEAST_WINDOW_SIZE(520, 480);
constexpr int FOUNTAIN_LOG_MOST_HEIGHT = 80;
// Page and scene numbers are short; wider boxes only stretch the grid.
constexpr int NUMBER_BOX_WIDTH = 110;

}  // namespace

FountainImporter::FountainImporter(QWidget* parent)
    : ImporterWindow({QStringLiteral("Import Screenplay"), QStringLiteral("Choose a .fountain or .txt screenplay file"),
                      QStringLiteral("Select Fountain File"),
                      QStringLiteral("Fountain Files (*.fountain);;Text Files (*.txt);;All Files (*)"),
                      FOUNTAIN_LOG_MOST_HEIGHT, QStringLiteral("Import Fountain Script")},
                     FOUNTAIN_WINDOW_SIZE, FOUNTAIN_LEAST_WINDOW_SIZE, parent)
{
    log_missing_host = true;
    // build_settings() creates the act count box and the grid that lay_out_act_starts() uses, so
    // the layout call has to come after it. No file is read yet, so the first start pages are
    // worked out for 0 pages.
    build(build_settings());
    lay_out_act_starts();
}

QWidget* FountainImporter::build_settings()
{
    auto* settings = new QWidget;
    auto* layout = new QVBoxLayout(settings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(build_title_group());
    layout->addWidget(build_acts_group());
    layout->addStretch();
    return settings;
}

QWidget* FountainImporter::build_title_group()
{
    auto* group = new QGroupBox(QStringLiteral("Project title"));
    auto* layout = new QFormLayout(group);
    compact_importer_layout(layout);
    title_edit_ = new QLineEdit;
    title_edit_->setPlaceholderText(QStringLiteral("Auto-detected or type project title"));
    layout->addRow(QStringLiteral("Title:"), title_edit_);
    terminology_check_ =
        new QCheckBox(QStringLiteral("Use screenplay terminology (Screenplay › Act › Sequence › Scene)"));
    terminology_check_->setChecked(true);
    terminology_check_->setToolTip(
        QStringLiteral("When checked, applies screenplay-friendly labels to the project's structure on import. You "
                       "can change these later in Settings."));
    layout->addRow(terminology_check_);
    writer_mode_check_ = new QCheckBox(QStringLiteral("Set writer to Script mode after import"));
    writer_mode_check_->setChecked(true);
    writer_mode_check_->setToolTip(
        QStringLiteral("Switches the main writer view to Script mode once the screenplay is imported, so you land "
                       "directly in the screenplay editor."));
    layout->addRow(writer_mode_check_);
    return group;
}

QWidget* FountainImporter::build_acts_group()
{
    // A doubled ampersand, since a single one would mark a shortcut letter.
    auto* group = new QGroupBox(QStringLiteral("Acts && page ranges"));
    auto* layout = new QVBoxLayout(group);
    compact_importer_layout(layout);
    auto* counts = new QFormLayout;
    acts_box_ = new QSpinBox;
    acts_box_->setRange(1, 5);
    acts_box_->setValue(3);
    acts_box_->setMaximumWidth(NUMBER_BOX_WIDTH);
    counts->addRow(QStringLiteral("Number of acts:"), acts_box_);
    scenes_per_sequence_box_ = new QSpinBox;
    // The minimum of 1 keeps a group size of zero from reaching the book building.
    scenes_per_sequence_box_->setRange(1, 10);
    scenes_per_sequence_box_->setValue(3);
    scenes_per_sequence_box_->setMaximumWidth(NUMBER_BOX_WIDTH);
    counts->addRow(QStringLiteral("Scenes per sequence:"), scenes_per_sequence_box_);
    layout->addLayout(counts);
    act_starts_grid_ = new QGridLayout;
    // Columns 0 to 3 hold two pairs of label and box; the empty fifth column takes up the spare
    // width.
    act_starts_grid_->setColumnStretch(4, 1);
    layout->addLayout(act_starts_grid_);
    // Connected only after the starting value is set and the grid exists, so the handler cannot
    // run on a half-built group.
    connect(acts_box_, &QSpinBox::valueChanged, this, &FountainImporter::lay_out_act_starts);
    return group;
}

// Rebuilds the boxes from scratch when the act count changes or a file has been read, so start
// pages typed before that are replaced by the defaults.
void FountainImporter::lay_out_act_starts()
{
    // Deleting a box also takes it out of the grid, so the loop below finds just the labels. In
    // the other order the loop would delete the boxes and this line would delete them a second
    // time.
    qDeleteAll(act_start_boxes_);
    act_start_boxes_.clear();
    while (QLayoutItem* item = act_starts_grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<int> starts = default_act_start_pages(read_ ? read_->script.pages() : 0, acts_box_->value());
    for (int act = 0; act < starts.size(); ++act) {
        auto* box = new QSpinBox;
        // The range comes before the value because a spin box stops at 99 by default: a start page
        // of 120 would be cut to 99.
        box->setRange(1, 10000);
        box->setMaximumWidth(NUMBER_BOX_WIDTH);
        box->setValue(starts[act]);
        // Two acts share a row: act index 1 goes to row 0, columns 2 and 3, and index 2 to row 1,
        // columns 0 and 1.
        const int row = act / 2;
        const int column = (act % 2) * 2;
        act_starts_grid_->addWidget(new QLabel(QStringLiteral("Act %1 start page:").arg(act + 1)), row, column);
        act_starts_grid_->addWidget(box, row, column + 1);
        act_start_boxes_.append(box);
    }
}

QString FountainImporter::proposed_title(const QString& path) const
{
    // The test of read_ comes first, so the title page is looked at only when there is one.
    return !read_ || read_->title_page.title.isEmpty() ? title_from_file_stem(path) : read_->title_page.title;
}

QList<int> FountainImporter::act_start_pages() const
{
    QList<int> pages;
    for (const QSpinBox* box : act_start_boxes_)
        pages.append(box->value());
    return pages;
}

void FountainImporter::load(const QString& path)
{
    // The earlier result is dropped before the new read starts; if that read fails, the previous
    // file's script cannot be imported under the new path.
    read_.reset();
    read(ImportJob::create(QStringLiteral("Failed to read file:"),
                           [path](const ImportLog& log) { return read_fountain_file(path, log); }),
         [this, path](ImportJob& job) { show_read(job.take_result<FountainFile>(), path); });
}

void FountainImporter::show_read(FountainFile file, const QString& path)
{
    // Stored first, because both the proposed title and the act start pages below are worked out
    // from read_. Text already in the title box is kept.
    read_ = std::move(file);
    if (title_edit_->text().isEmpty())
        title_edit_->setText(proposed_title(path));
    lay_out_act_starts();
}

void FountainImporter::import_script()
{
    if (path().isEmpty()) {
        show_error(QStringLiteral("No fountain file selected"));
        return;
    }
    // Past this point no import is running and no read is being waited for, so read_ can be judged
    // as it stands.
    if (is_importing() || wait_for_read())
        return;
    if (!read_) {
        // The file could not be read when it was chosen: it is read again for the import.
        load(path());
        wait_for_read();
        return;
    }
    if (read_->script.scenes.isEmpty()) {
        show_error(read_->nothing_to_import(path()));
        return;
    }
    // A title of blanks counts as none and falls back to the proposed one; " Dawn " becomes
    // "Dawn".
    const QString title =
        title_edit_->text().trimmed().isEmpty() ? proposed_title(path()) : title_edit_->text().trimmed();
    // Without a host the metrics are resolved from empty sources.
    const ScreenplayMetrics metrics =
        resolve_screenplay_metrics(host() ? host()->screenplay_metrics_sources() : MetricsSources{},
                                   [this](const QString& line) { append_log(line); });
    append_log(QStringLiteral("Screenplay metrics (%1): font=%2 %3pt, char_left=%4, dlg=(%5,%6), paren_left=%7, "
                              "line_h=%8")
                   .arg(metrics.source, metrics.font_family)
                   .arg(metrics.font_point_size)
                   .arg(metrics.character_left)
                   .arg(metrics.dialogue_left)
                   .arg(metrics.dialogue_right)
                   .arg(metrics.parenthetical_left)
                   .arg(metrics.line_height));
    // The widgets are read here and their values copied into the job, which holds no pointer to
    // the window; the window is used again only in the callback that takes the result.
    build_book(ImportJob::create(QStringLiteral("Failed to create Book object:"),
                                 [script = read_->script, title, starts = act_start_pages(),
                                  per_sequence = scenes_per_sequence_box_->value(), metrics](const ImportLog&) {
                                     return spine_book(
                                         fountain_spine(title, fountain_acts(script, starts), per_sequence), metrics,
                                         true);
                                 }),
               [this](ImportJob& job) { finish_import(job.take_result<SpineBook>()); });
}

// Both check boxes are read once the book is built, so their state at that moment decides. The
// book is handed to finish() last, after the terminology and writer mode have been applied.
void FountainImporter::finish_import(const SpineBook& built)
{
    if (built.comments > 0)
        append_log(QStringLiteral("Imported %1 comment(s) from notes").arg(built.comments));
    if (terminology_check_->isChecked())
        apply_terminology();
    if (writer_mode_check_->isChecked())
        apply_writer_mode(QStringLiteral("Script"));
    finish(built.book);
}

#include "moc_fountain_importer.cpp"
