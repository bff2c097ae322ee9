/*
 * Reads a chosen screenplay into one shared parsed script, previews the acts and sequences it
 * would become, and builds a book from it. Control runs from load through a read job to
 * show_parsed, which stores the script, fills the labels and title and refreshes the preview. The
 * preview and the import both call build_spine on that stored script with the same scene count, so
 * the groups shown are the groups imported. import_script copies the settings into a second job,
 * and finish_import applies the writer's choices before it passes the book on.
 */
#include "interchange/fdx_importer.h"

#include "interchange/import_job.h"
#include "interchange/importer_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The first size is the one the window opens with, the second the least it may shrink to; both go
// to the base window in the constructor.
constexpr QSize FDX_WINDOW_SIZE(640, 660);
constexpr QSize FDX_LEAST_WINDOW_SIZE(520, 540);
constexpr int FDX_LOG_MOST_HEIGHT = 90;

// Title pages often keep the template's placeholder.
bool is_placeholder_title(const QString& title)
{
    // Trimming and lower-casing make " Script Title " match, and a title made only of blanks
    // counts as a placeholder too.
    const QString lower = title.trimmed().toLower();
    return lower.isEmpty() || lower == u"script title" || lower == u"title" || lower == u"untitled";
}

}  // namespace

// The settings are built in the constructor body, not handed to the base constructor, because the
// nullptr defaults of this class's members are applied after the base is constructed and would
// wipe the widget pointers. update_buttons comes once those widgets exist.
FinalDraftImporter::FinalDraftImporter(QWidget* parent)
    : ImporterWindow({QStringLiteral("Import Final Draft"),
                      QStringLiteral("Choose a Final Draft (.fdx) screenplay file"),
                      QStringLiteral("Select Final Draft File"), QStringLiteral("Final Draft (*.fdx);;All Files (*)"),
                      FDX_LOG_MOST_HEIGHT, QStringLiteral("Import Final Draft Script")},
                     FDX_WINDOW_SIZE, FDX_LEAST_WINDOW_SIZE, parent)
{
    build(build_settings());
    update_buttons();
}

QWidget* FinalDraftImporter::build_settings()
{
    auto* settings = new QWidget;
    auto* layout = new QVBoxLayout(settings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(build_project_group());
    // The stretch of 1 gives spare height to the structure group, and so to the preview, while the
    // project group keeps its own height.
    layout->addWidget(build_structure_group(), 1);
    return settings;
}

QWidget* FinalDraftImporter::build_project_group()
{
    auto* group = new QGroupBox(QStringLiteral("Project"));
    auto* layout = new QFormLayout(group);
    compact_importer_layout(layout);
    title_edit_ = new QLineEdit;
    title_edit_->setPlaceholderText(QStringLiteral("Auto-detected from the title page, or type one"));
    layout->addRow(QStringLiteral("Title:"), title_edit_);
    open_in_combo_ = new QComboBox;
    // The second string of each entry is its stored data, which finish_import passes to
    // apply_writer_mode. The visible label can be reworded freely, but the data string is what the
    // mode is chosen by.
    open_in_combo_->addItem(QStringLiteral("Script editor (recommended)"), QStringLiteral("Script"));
    open_in_combo_->addItem(QStringLiteral("Book editor"), QStringLiteral("Book"));
    open_in_combo_->setToolTip(QStringLiteral("Final Draft content is a screenplay; it imports into the Script side "
                                              "of each scene. Open in the Script editor to see it."));
    layout->addRow(QStringLiteral("Open in:"), open_in_combo_);
    terminology_check_ =
        new QCheckBox(QStringLiteral("Use screenplay terminology (Screenplay › Act › Sequence › Scene)"));
    terminology_check_->setChecked(true);
    layout->addRow(terminology_check_);
    comments_check_ = new QCheckBox(QStringLiteral("Import script notes as comments"));
    comments_check_->setChecked(true);
    comments_check_->setToolTip(QStringLiteral("Final Draft ScriptNotes become Torvel comments on the matching scene. "
                                               "Anchored text is preserved; offsets are best-effort."));
    layout->addRow(comments_check_);
    return group;
}

QWidget* FinalDraftImporter::build_structure_group()
{
    auto* group = new QGroupBox(QStringLiteral("Detected structure"));
    auto* layout = new QVBoxLayout(group);
    compact_importer_layout(layout);
    structure_label_ = new QLabel(QStringLiteral("Load a file to see its structure."));
    structure_label_->setObjectName(QStringLiteral("sectionHint"));
    structure_label_->setWordWrap(true);
    layout->addWidget(structure_label_);
    // The label and the spin box share one widget so that they can be shown and hidden together.
    // The row stays hidden until show_parsed finds a script without an outline timeline, as the
    // number has no effect on a script with strips.
    flat_row_ = new QWidget;
    auto* row = new QHBoxLayout(flat_row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Scenes per sequence:")));
    scenes_per_sequence_box_ = new QSpinBox;
    scenes_per_sequence_box_->setRange(1, 20);
    scenes_per_sequence_box_->setValue(3);
    row->addWidget(scenes_per_sequence_box_);
    row->addStretch();
    flat_row_->hide();
    layout->addWidget(flat_row_);
    // Connected after the starting value is set, so setting it does not call refresh_preview while
    // preview_ is still null.
    connect(scenes_per_sequence_box_, &QSpinBox::valueChanged, this, &FinalDraftImporter::refresh_preview);
    preview_ = new QPlainTextEdit;
    preview_->setReadOnly(true);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(preview_, 1);
    return group;
}

QString FinalDraftImporter::preview_text() const { return preview_->toPlainText(); }

QString FinalDraftImporter::structure_text() const { return structure_label_->text(); }

void FinalDraftImporter::load(const QString& path)
{
    // Dropping the earlier script first makes can_import false and refresh_preview do nothing
    // while the new file is read, so a failed read cannot leave the old script importable under
    // the new path.
    parsed_.reset();
    // The job's work captures only the path and touches no widget, since it runs off the window's
    // thread. The second function receives the finished job and takes the parsed script out of it.
    read(ImportJob::create(QStringLiteral("Failed to read .fdx file:"),
                           [path](const ImportLog&) { return std::make_shared<const ParsedFdx>(parse_fdx(path)); }),
         [this, path](ImportJob& job) { show_parsed(job.take_result<std::shared_ptr<const ParsedFdx>>(), path); });
}

void FinalDraftImporter::show_parsed(std::shared_ptr<const ParsedFdx> parsed, const QString& path)
{
    parsed_ = std::move(parsed);
    append_log(QStringLiteral("Parsed %1 scene(s), %2 character name(s)")
                   .arg(parsed_->scenes.size())
                   .arg(parsed_->characters.size()));
    if (!parsed_->script_notes.isEmpty())
        append_log(QStringLiteral("Found %1 script note(s)").arg(parsed_->script_notes.size()));
    // Both maps run from a paragraph type to the number of paragraphs met with it, so the value
    // fills the count and the key fills the name.
    for (auto type = parsed_->left_out.cbegin(); type != parsed_->left_out.cend(); ++type)
        append_log(QStringLiteral("Left out %1 “%2” paragraph(s), which are not script text")
                       .arg(type.value())
                       .arg(type.key()));
    for (auto type = parsed_->read_as_action.cbegin(); type != parsed_->read_as_action.cend(); ++type)
        append_log(QStringLiteral("Read %1 “%2” paragraph(s) of an unknown type as Action")
                       .arg(type.value())
                       .arg(type.key()));
    if (parsed_->has_structure()) {
        structure_label_->setText(QStringLiteral("Outline timeline found — %1 act strip(s), %2 sequence strip(s). Acts "
                                                 "and sequences are inferred from the strips by page overlap.")
                                      .arg(parsed_->act_beats.size())
                                      .arg(parsed_->seq_beats.size()));
        flat_row_->hide();
        append_log(QStringLiteral("Outline timeline: %1 acts, %2 sequences")
                       .arg(parsed_->act_beats.size())
                       .arg(parsed_->seq_beats.size()));
    } else {
        structure_label_->setText(QStringLiteral(
            "No outline timeline — importing flat (one scene heading = one scene), grouped into sequences below."));
        flat_row_->show();
        append_log(QStringLiteral("No outline timeline — flat import"));
    }
    // Only an empty box is filled, so a title the writer has typed survives a load. A file whose
    // title page still says "Script Title" is named after its file stem instead.
    if (title_edit_->text().isEmpty())
        title_edit_->setText(is_placeholder_title(parsed_->title) ? title_from_file_stem(path) : parsed_->title);
    // Needed here because the spin box refreshes the preview only when its value changes, and
    // loading a file does not change it.
    refresh_preview();
}

// The title the book gets. The box is read when the import starts, so a later edit counts, and a
// box left blank falls back to the file's stem.
QString FinalDraftImporter::title() const
{
    const QString typed = title_edit_->text().trimmed();
    return typed.isEmpty() ? title_from_file_stem(path()) : typed;
}

void FinalDraftImporter::refresh_preview()
{
    if (!parsed_)
        return;
    // This runs as a slot of the spin box, and Qt does not support exceptions thrown through a
    // signal's delivery, so a failure is shown in the preview instead.
    try {
        const QString typed = title_edit_->text().trimmed();
        preview_->setPlainText(spine_summary(build_spine(
            *parsed_, typed.isEmpty() ? QStringLiteral("Screenplay") : typed, scenes_per_sequence_box_->value())));
    } catch (const std::exception& e) {
        preview_->setPlainText(QStringLiteral("(preview unavailable: %1)").arg(QString::fromUtf8(e.what())));
    }
}

void FinalDraftImporter::import_script()
{
    // The wait comes before the check of parsed_, because load empties it while a file is being
    // read; the other way round, a read in progress would be reported as no file loaded.
    if (is_importing() || wait_for_read())
        return;
    if (!parsed_) {
        show_error(QStringLiteral("No Final Draft file loaded."));
        return;
    }
    // Resolved before the job starts, because it asks the host and writes to the window's log. The
    // job gets its own copy of the result, and without a host the sources are empty.
    const ScreenplayMetrics metrics =
        resolve_screenplay_metrics(host() ? host()->screenplay_metrics_sources() : MetricsSources{},
                                   [this](const QString& line) { append_log(line); });
    append_log(QStringLiteral("Screenplay metrics: %1 %2pt (%3)")
                   .arg(metrics.font_family)
                   .arg(metrics.font_point_size)
                   .arg(metrics.source));
    // The job captures values rather than this or the widgets, which belong to the window's
    // thread. Its copy of the shared pointer keeps the script alive even if another file is loaded
    // meanwhile, and changes made to the settings after this point do not reach the import.
    build_book(ImportJob::create(QStringLiteral("Failed to build Book object:"),
                                 [parsed = parsed_, title = title(), per_sequence = scenes_per_sequence_box_->value(),
                                  metrics, with_comments = comments_check_->isChecked()](const ImportLog&) {
                                     Spine spine = build_spine(*parsed, title, per_sequence);
                                     spine.book_title = title;
                                     return spine_book(spine, metrics, with_comments);
                                 }),
               [this](ImportJob& job) { finish_import(job.take_result<SpineBook>()); });
}

void FinalDraftImporter::finish_import(const SpineBook& built)
{
    if (built.comments > 0)
        append_log(QStringLiteral("Imported %1 comment(s) from script notes").arg(built.comments));
    // The terminology and the editor to open are applied before finish is given the book.
    if (terminology_check_->isChecked())
        apply_terminology();
    apply_writer_mode(open_in_combo_->currentData().toString());
    // Scenes sit two levels below the book, in the chapters of each act, so the total has to be
    // summed.
    int scenes = 0;
    for (const auto& act : built.book->acts)
        for (const auto& chapter : act->chapters)
            scenes += int(chapter->scenes.size());
    append_log(QStringLiteral("Built “%1” — %2 act(s), %3 scene(s)")
                   .arg(built.book->name)
                   .arg(built.book->acts.size())
                   .arg(scenes));
    finish(built.book);
}

#include "moc_fdx_importer.cpp"
