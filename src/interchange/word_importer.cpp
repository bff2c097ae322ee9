/*
 * Lays out the choices of a Word import and carries them to background work and back. load() has
 * the chosen file read into document_ and offers its title; import_script() hands that document
 * and a copy of the choices to a second job; finish_import() receives the book. document_ is null
 * from the choice of a file until its read succeeds, and import_script() goes by that to decide
 * whether it must read again. The manual controls are enabled and disabled in
 * update_manual_controls() alone, which needs all the groups built before it runs.
 */
#include "interchange/word_importer.h"

#include "interchange/import_job.h"
#include "interchange/title_proposal.h"
#include "interchange/word_import.h"
#include "platform/html_escape.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr QSize WORD_WINDOW_SIZE(640, 580);
constexpr QSize WORD_LEAST_WINDOW_SIZE(520, 480);
constexpr int WORD_LOG_MOST_HEIGHT = 80;
constexpr int WORD_GROUP_SPACING = 6;

QSpinBox* word_count_box(int minimum, int maximum, int value)
{
    auto* box = new QSpinBox;
    // The range comes before the value, since a fresh spin box stops at 99 and would cut the value
    // down. The suffix comes before the width, which is measured with it.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" words"));
    // As wide as its longest value, not wider: the row shares the window's width.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QString::number(maximum) + box->suffix()) + 40);
    return box;
}

}  // namespace

WordImporter::WordImporter(QWidget* parent)
    : ImporterWindow({QStringLiteral("Import Word Document"), QStringLiteral("Choose a .docx file to import into Torvel"),
                      QStringLiteral("Select Word Document"), QStringLiteral("Word Files (*.docx)"),
                      WORD_LOG_MOST_HEIGHT, QStringLiteral("Import Word Document")},
                     WORD_WINDOW_SIZE, WORD_LEAST_WINDOW_SIZE, parent)
{
    log_missing_host = true;
    build(build_settings());
    // The first call, made once all the controls exist: smart detection starts checked, so the
    // manual controls start disabled.
    update_manual_controls();
}

QWidget* WordImporter::build_settings()
{
    // Every choice and the log fit the window's size; a smaller window scrolls the choices
    // rather than hiding the footer.
    auto* settings = new QWidget;
    auto* layout = new QVBoxLayout(settings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(WORD_GROUP_SPACING);
    layout->addWidget(build_title_group());
    auto* row = new QHBoxLayout;
    row->setSpacing(WORD_GROUP_SPACING);
    row->addWidget(build_detection_group(), 1);
    row->addWidget(build_scene_group());
    layout->addLayout(row);
    layout->addWidget(build_manual_group());
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the choices grow with the window; otherwise they would keep their own size inside the
    // scroll area.
    scroll->setWidgetResizable(true);
    scroll->setWidget(settings);
    return scroll;
}

QWidget* WordImporter::build_title_group()
{
    auto* group = new QGroupBox(QStringLiteral("Book title"));
    auto* form = new QFormLayout(group);
    compact_importer_layout(form);
    title_edit_ = new QLineEdit;
    title_edit_->setObjectName(QStringLiteral("titleEdit"));
    title_edit_->setPlaceholderText(QStringLiteral("Auto-detected if possible"));
    form->addRow(QStringLiteral("Title:"), title_edit_);
    detected_label_ = new QLabel(QStringLiteral("<i>No suggestion yet</i>"));
    detected_label_->setObjectName(QStringLiteral("detectedLabel"));
    detected_label_->setTextFormat(Qt::RichText);
    form->addRow(QStringLiteral("Detected:"), detected_label_);
    writer_mode_check_ = new QCheckBox(QStringLiteral("Set writer to Book mode after import"));
    writer_mode_check_->setChecked(true);
    form->addRow(writer_mode_check_);
    return group;
}

QWidget* WordImporter::build_detection_group()
{
    auto* group = new QGroupBox(QStringLiteral("Detection mode"));
    auto* layout = new QVBoxLayout(group);
    compact_importer_layout(layout);
    smart_check_ = new QCheckBox(QStringLiteral("Use smart formatting detection (recommended)"));
    smart_check_->setToolTip(QStringLiteral("Analyzes document formatting to detect structure automatically"));
    smart_check_->setChecked(true);
    // Connected after setChecked(true), which emits toggled and would run update_manual_controls()
    // while the manual controls are still null.
    connect(smart_check_, &QCheckBox::toggled, this, &WordImporter::update_manual_controls);
    layout->addWidget(smart_check_);
    layout->addStretch();
    return group;
}

QWidget* WordImporter::build_manual_group()
{
    const ManualRules defaults;
    auto* group = new QGroupBox(QStringLiteral("Manual structure detection (if smart mode disabled)"));
    auto* layout = new QHBoxLayout(group);
    compact_importer_layout(layout);
    layout->addWidget(build_divider_box(QStringLiteral("Act / Part"), act_controls_, true, defaults.act));
    layout->addWidget(build_divider_box(QStringLiteral("Chapter"), chapter_controls_, false, defaults.chapter));
    return group;
}

// Fills `controls` for the acts or the chapters. The first method listed starts selected, None for
// acts and HeadingLevel for chapters; `defaults` sets only the level and the marker.
QWidget* WordImporter::build_divider_box(const QString& title, DividerControls& controls, bool offers_none,
                                         const DividerRule& defaults)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    compact_importer_layout(grid);
    controls.method = new QComboBox;
    controls.method->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controls.method->setMinimumContentsLength(12);
    QList<DividerMethod> methods{DividerMethod::HeadingLevel, DividerMethod::TextMarker, DividerMethod::SmartAutoDetect};
    if (offers_none)
        methods.prepend(DividerMethod::None);
    // The method is kept as an int in the item's data, and update_manual_controls() and rule_of()
    // cast it back. The row number would not do, as None shifts the rows in one of the two boxes.
    for (const DividerMethod method : methods)
        controls.method->addItem(divider_method_name(method), QVariant::fromValue(int(method)));
    controls.level = new QSpinBox;
    controls.level->setRange(1, 9);
    controls.level->setValue(defaults.heading_level);
    controls.marker = new QLineEdit(defaults.marker);
    // The level and the marker share a row: only one of them is ever in use.
    grid->addWidget(new QLabel(QStringLiteral("Divider:")), 0, 0);
    grid->addWidget(controls.method, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Heading lvl:")), 1, 0);
    grid->addWidget(controls.level, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Marker:")), 1, 2);
    grid->addWidget(controls.marker, 1, 3);
    grid->setColumnStretch(3, 1);
    // Connected last: the first addItem() moves the index from -1 to 0, and the slot would then
    // reach into chapter_controls_ while they are still null, as the act box is built first.
    connect(controls.method, &QComboBox::currentIndexChanged, this, &WordImporter::update_manual_controls);
    return box;
}

QWidget* WordImporter::build_scene_group()
{
    const SceneLimits defaults;
    auto* group = new QGroupBox(QStringLiteral("Scene breaking"));
    auto* form = new QFormLayout(group);
    compact_importer_layout(form);
    // The two ranges meet at 1000, so the minimum can equal the maximum but never pass it, and no
    // check between the boxes is needed.
    min_words_ = word_count_box(300, 1000, defaults.min_words);
    max_words_ = word_count_box(1000, 4000, defaults.max_words);
    form->addRow(QStringLiteral("Min:"), min_words_);
    form->addRow(QStringLiteral("Max:"), max_words_);
    return group;
}

// Smart detection disables both columns. With it off, each column enables the field its method
// uses: the level for HeadingLevel, the marker for TextMarker, neither for None or
// SmartAutoDetect. Disabled fields keep their values.
void WordImporter::update_manual_controls()
{
    const bool manual = !smart_check_->isChecked();
    for (const DividerControls* controls : {&act_controls_, &chapter_controls_}) {
        const auto method = DividerMethod(controls->method->currentData().toInt());
        controls->method->setEnabled(manual);
        controls->level->setEnabled(manual && method == DividerMethod::HeadingLevel);
        controls->marker->setEnabled(manual && method == DividerMethod::TextMarker);
    }
}

DividerRule WordImporter::rule_of(const DividerControls& controls)
{
    return {DividerMethod(controls.method->currentData().toInt()), controls.level->value(), controls.marker->text()};
}

WordImportOptions WordImporter::options() const
{
    WordImportOptions options;
    options.typed_title = title_edit_->text();
    options.smart_detection = smart_check_->isChecked();
    // Taken in smart mode too, although the controls are then disabled: build_word_book() falls
    // back to these rules when smart detection gives no structure.
    options.manual = {rule_of(act_controls_), rule_of(chapter_controls_)};
    options.limits = {min_words_->value(), max_words_->value()};
    return options;
}

void WordImporter::load(const QString& path)
{
    // Dropped before the new read starts, so that an import cannot pair the new path with the old
    // document. An import already running holds its own pointer.
    document_.reset();
    read(
        ImportJob::create(
            QStringLiteral("Failed to read .docx:"),
            [path](const ImportLog&) { return std::make_shared<const WordParagraphs>(read_word_document(path)); }),
        [this](ImportJob& job) {
            document_ = job.take_result<std::shared_ptr<const WordParagraphs>>();
            show_title_proposal();
        },
        ReadFailure::ShownOnImport);
}

// word_book_title() applies the same strength test, so the title shown here is also the one an
// empty title field would lead to.
void WordImporter::show_title_proposal()
{
    const std::optional<TitleProposal> proposal = propose_title(*document_);
    if (proposal && proposal->is_strong()) {
        // The label shows rich text: unescaped, a title such as “A <b> C” would be read as markup.
        // The line edit takes plain text and gets the title as it is.
        detected_label_->setText(QStringLiteral("<b>%1</b>").arg(html_escape(proposal->title)));
        // A title typed while the document was being read stays.
        if (title_edit_->text().isEmpty())
            title_edit_->setText(proposal->title);
    } else {
        detected_label_->setText(QStringLiteral("<i>No strong title found</i>"));
    }
}

void WordImporter::import_script()
{
    if (is_importing() || wait_for_read())
        return;
    if (path().isEmpty()) {
        show_error(QStringLiteral("No file selected"));
        return;
    }
    if (!document_) {
        // The document could not be read when it was chosen: it is read again, and the import
        // tells why when it still cannot be.
        load(path());
        wait_for_read();
        return;
    }
    // The document, the path and the options are copied into the work, which touches no widget.
    // Later changes in the window, or another file loaded, therefore do not reach a running
    // import. options() reads widgets, so it is called here and not inside the work.
    build_book(ImportJob::create(QStringLiteral("Failed to create book:"),
                                 [document = document_, path = path(), options = options()](const ImportLog& log) {
                                     log(QStringLiteral("Loaded %1 non-empty paragraphs (from %2 total)")
                                             .arg(document->size())
                                             .arg(document->all().size()));
                                     const QString title = word_book_title(path, options.typed_title, *document);
                                     log(QStringLiteral("Book title: %1").arg(title));
                                     return build_word_book(*document, title, options, log);
                                 }),
               [this](ImportJob& job) { finish_import(job.take_result<WordImportResult>()); });
}

void WordImporter::finish_import(const WordImportResult& result)
{
    // Read now rather than with options(), so the box counts as it stands when the import ends.
    if (writer_mode_check_->isChecked())
        apply_writer_mode(QStringLiteral("Book"));
    // The log closes with the window: what did not come across is said where it stays seen.
    if (result.words_left_out > 0)
        prompts().warning(this, QStringLiteral("Import Word Document"),
                          QStringLiteral("“%1” was imported, but %2 words of the document could not be placed "
                                         "in its acts, chapters and scenes and were left out: %3. Importing again "
                                         "with other detection settings may place them.")
                              .arg(result.book->name)
                              .arg(result.words_left_out)
                              .arg(left_out_summary(result.texts_left_out)));
    // Comes last because the window closes once the book is handed over, and the warning above
    // needs the window as its parent. The book is passed on even when words were left out.
    finish(result.book);
}

#include "moc_word_importer.cpp"
