#include "interchange/word_importer.h"

#include "interchange/importer_host.h"
#include "interchange/interchange_style.h"
#include "interchange/title_proposal.h"
#include "interchange/word_import_job.h"
#include "platform/html_escape.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr QSize WINDOW_SIZE(640, 580);
constexpr QSize LEAST_WINDOW_SIZE(520, 480);
constexpr int LOG_LEAST_HEIGHT = 60;
constexpr int LOG_MOST_HEIGHT = 80;
// Tighter than the style's defaults, so that every choice fits the window without scrolling.
constexpr int WINDOW_MARGIN = 8;
constexpr int GROUP_SPACING = 6;

void compact(QLayout* layout)
{
    layout->setContentsMargins(8, 2, 8, 6);
    layout->setSpacing(4);
}

QSpinBox* word_count_box(int minimum, int maximum, int value)
{
    auto* box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" words"));
    // As wide as its longest value, not wider: the row shares the window's width.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QString::number(maximum) + box->suffix()) + 40);
    return box;
}

}  // namespace

WordImporter::WordImporter(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Import Word Document"));
    resize(WINDOW_SIZE);
    setMinimumSize(LEAST_WINDOW_SIZE);

    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("importerRoot"));
    root->setStyleSheet(shared_qss(palette()));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    layout->setSpacing(GROUP_SPACING);
    layout->addWidget(build_file_card());
    layout->addWidget(build_settings(), 1);
    layout->addWidget(build_log_group());
    layout->addWidget(build_footer());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(root);
    update_manual_controls();
}

WordImporter::~WordImporter() { stop_jobs(); }

void WordImporter::done(int result)
{
    stop_jobs();
    QDialog::done(result);
}

void WordImporter::closeEvent(QCloseEvent* event)
{
    stop_jobs();
    QDialog::closeEvent(event);
}

void WordImporter::stop_jobs()
{
    for (std::shared_ptr<WordImportJob>* job : {&title_job_, &import_job_}) {
        if (*job)
            (*job)->cancel();
        job->reset();
    }
}

QWidget* WordImporter::build_file_card()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("fileCard"));
    auto* layout = new QHBoxLayout(card);
    auto* labels = new QVBoxLayout;
    file_name_label_ = new QLabel(QStringLiteral("No file selected"));
    file_name_label_->setObjectName(QStringLiteral("fileNameLabel"));
    auto* hint = new QLabel(QStringLiteral("Choose a .docx file to import into Torvel"));
    hint->setObjectName(QStringLiteral("fileHintLabel"));
    labels->addWidget(file_name_label_);
    labels->addWidget(hint);
    layout->addLayout(labels, 1);
    browse_button_ = new QPushButton(QStringLiteral("Browse…"));
    browse_button_->setObjectName(QStringLiteral("secondaryBtn"));
    browse_button_->setAutoDefault(false);
    connect(browse_button_, &QPushButton::clicked, this, &WordImporter::browse);
    layout->addWidget(browse_button_);
    return card;
}

QWidget* WordImporter::build_settings()
{
    // Every choice and the log fit the window's size; a smaller window scrolls the choices
    // rather than hiding the footer.
    auto* settings = new QWidget;
    auto* layout = new QVBoxLayout(settings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(GROUP_SPACING);
    layout->addWidget(build_title_group());
    auto* row = new QHBoxLayout;
    row->setSpacing(GROUP_SPACING);
    row->addWidget(build_detection_group(), 1);
    row->addWidget(build_scene_group());
    layout->addLayout(row);
    layout->addWidget(build_manual_group());
    layout->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(settings);
    return scroll;
}

QWidget* WordImporter::build_title_group()
{
    auto* group = new QGroupBox(QStringLiteral("Book title"));
    auto* form = new QFormLayout(group);
    compact(form);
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
    compact(layout);
    smart_check_ = new QCheckBox(QStringLiteral("Use smart formatting detection (recommended)"));
    smart_check_->setToolTip(QStringLiteral("Analyzes document formatting to detect structure automatically"));
    smart_check_->setChecked(true);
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
    compact(layout);
    layout->addWidget(build_divider_box(QStringLiteral("Act / Part"), act_controls_, true, defaults.act));
    layout->addWidget(build_divider_box(QStringLiteral("Chapter"), chapter_controls_, false, defaults.chapter));
    return group;
}

QWidget* WordImporter::build_divider_box(const QString& title, DividerControls& controls, bool offers_none,
                                         const DividerRule& defaults)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    compact(grid);
    controls.method = new QComboBox;
    controls.method->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controls.method->setMinimumContentsLength(12);
    QList<DividerMethod> methods{DividerMethod::HeadingLevel, DividerMethod::TextMarker, DividerMethod::SmartAutoDetect};
    if (offers_none)
        methods.prepend(DividerMethod::None);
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
    connect(controls.method, &QComboBox::currentIndexChanged, this, &WordImporter::update_manual_controls);
    return box;
}

QWidget* WordImporter::build_scene_group()
{
    const SceneLimits defaults;
    auto* group = new QGroupBox(QStringLiteral("Scene breaking"));
    auto* form = new QFormLayout(group);
    compact(form);
    min_words_ = word_count_box(300, 1000, defaults.min_words);
    max_words_ = word_count_box(1000, 4000, defaults.max_words);
    form->addRow(QStringLiteral("Min:"), min_words_);
    form->addRow(QStringLiteral("Max:"), max_words_);
    return group;
}

QWidget* WordImporter::build_log_group()
{
    auto* group = new QGroupBox(QStringLiteral("Import log"));
    auto* layout = new QVBoxLayout(group);
    compact(layout);
    log_box_ = new QPlainTextEdit;
    log_box_->setObjectName(QStringLiteral("logBox"));
    log_box_->setReadOnly(true);
    log_box_->setMinimumHeight(LOG_LEAST_HEIGHT);
    log_box_->setMaximumHeight(LOG_MOST_HEIGHT);
    // The choices above take the room first; the log grows only when they have enough.
    log_box_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(log_box_);
    return group;
}

QWidget* WordImporter::build_footer()
{
    auto* footer = new QWidget;
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("secondaryBtn"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    import_button_ = new QPushButton(QStringLiteral("Import"));
    import_button_->setObjectName(QStringLiteral("primaryBtn"));
    import_button_->setDefault(true);
    connect(import_button_, &QPushButton::clicked, this, &WordImporter::start_import);
    layout->addWidget(cancel);
    layout->addWidget(import_button_);
    return footer;
}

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
    options.manual = {rule_of(act_controls_), rule_of(chapter_controls_)};
    options.limits = {min_words_->value(), max_words_->value()};
    return options;
}

void WordImporter::browse()
{
    const QString folder = path_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                           : QFileInfo(path_).absolutePath();
    const QString path =
        prompts().open_file_name(this, QStringLiteral("Select Word Document"), folder, QStringLiteral("Word Files (*.docx)"));
    if (!path.isEmpty())
        choose_file(path);
}

void WordImporter::choose_file(const QString& path)
{
    path_ = path;
    const QString name = QFileInfo(path).fileName();
    file_name_label_->setText(name);
    append_log(QStringLiteral("Selected: %1").arg(name));
    if (title_job_)
        title_job_->cancel();
    title_job_ = WordImportJob::create(WordImportJob::Kind::ReadTitle, path);
    connect(title_job_.get(), &WordImportJob::title_read, this, &WordImporter::show_title_proposal);
    title_job_->start();
}

void WordImporter::show_title_proposal(const QString& title, int score)
{
    if (!title_job_ || sender() != title_job_.get())
        return;  // a proposal for a file chosen before the current one
    title_job_.reset();
    if (TitleProposal{title, score}.is_strong()) {
        detected_label_->setText(QStringLiteral("<b>%1</b>").arg(html_escape(title)));
        if (title_edit_->text().isEmpty())
            title_edit_->setText(title);
    } else {
        detected_label_->setText(QStringLiteral("<i>No strong title found</i>"));
    }
}

void WordImporter::start_import()
{
    if (is_importing())
        return;
    if (path_.isEmpty()) {
        prompts().critical(this, QStringLiteral("Error"), QStringLiteral("No file selected"));
        return;
    }
    import_job_ = WordImportJob::create(WordImportJob::Kind::Import, path_, options());
    connect(import_job_.get(), &WordImportJob::log_line, this, &WordImporter::append_log_of_import);
    connect(import_job_.get(), &WordImportJob::import_failed, this, &WordImporter::import_failed);
    connect(import_job_.get(), &WordImportJob::book_built, this, &WordImporter::finish_import);
    set_busy(true);
    import_job_->start();
}

void WordImporter::append_log(const QString& line) { log_box_->appendPlainText(line); }

bool WordImporter::is_current_import() const { return import_job_ && sender() == import_job_.get(); }

void WordImporter::append_log_of_import(const QString& line)
{
    if (is_current_import())
        append_log(line);
}

void WordImporter::import_failed(const QString& message, const QString& error)
{
    if (!is_current_import())
        return;
    import_job_.reset();
    set_busy(false);
    prompts().critical(this, QStringLiteral("Error"), message + u'\n' + error);
}

void WordImporter::finish_import(const std::shared_ptr<Book>& book, int words_left_out)
{
    if (!is_current_import())
        return;
    import_job_.reset();
    if (writer_mode_check_->isChecked())
        apply_writer_mode();
    // The log closes with the window: what did not come across is said where it stays seen.
    if (words_left_out > 0)
        prompts().warning(this, QStringLiteral("Import Word Document"),
                          QStringLiteral("“%1” was imported, but %2 words of the document could not be placed "
                                         "in its acts, chapters and scenes and were left out. Importing again "
                                         "with other detection settings may place them.")
                              .arg(book->name)
                              .arg(words_left_out));
    emit book_imported(book);
    close();
}

void WordImporter::apply_writer_mode()
{
    const QString mode = QStringLiteral("Book");
    if (!host_) {
        append_log(QStringLiteral("Skipped writer-mode change: no host app reachable."));
        return;
    }
    try {
        host_->apply_writer_mode(mode);
        append_log(QStringLiteral("Set writer to %1 mode.").arg(mode));
    } catch (const std::exception& e) {
        append_log(QStringLiteral("Could not apply writer mode: %1").arg(QString::fromUtf8(e.what())));
    }
}

void WordImporter::set_busy(bool busy)
{
    import_button_->setEnabled(!busy);
    browse_button_->setEnabled(!busy);
}
