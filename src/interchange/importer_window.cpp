/*
 * Builds the frame of an import dialog, with a file card, a settings widget handed in, a log and a
 * footer, and looks after one background job at a time. Choosing a file ends in load; read and
 * build_book both pass their job to run, which drops the job before it and brings the new one's
 * signals back to callbacks in the window. job_ tells which job still counts, building_ that it
 * makes the book, and import_waits_ that an import is to follow the read. build has to come before
 * the methods that touch the log, the file label or the buttons, since it creates them.
 */
#include "interchange/importer_window.h"

#include "interchange/import_job.h"
#include "interchange/importer_host.h"
#include "interchange/interchange_style.h"
#include "platform/dialog_folders.h"
#include "platform/prompts.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int LOG_LEAST_HEIGHT = 60;
constexpr int WINDOW_MARGIN = 8;
constexpr int GROUP_SPACING = 6;

}  // namespace

// Only the last suffix is dropped: "my_film.v2.fountain" gives "my film.v2".
QString title_from_file_stem(const QString& path)
{
    return QFileInfo(path).completeBaseName().replace(u'_', u' ');
}

void compact_importer_layout(QLayout* layout)
{
    layout->setContentsMargins(8, 2, 8, 6);
    layout->setSpacing(4);
}

ImporterWindow::ImporterWindow(const Texts& texts, QSize size, QSize least_size, QWidget* parent)
    : QDialog(parent), texts_(texts)
{
    // The window deletes itself once closed, so it must be created with new and not be used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(texts.title);
    resize(size);
    setMinimumSize(least_size);
}

// Covers a window deleted without being closed. Letting go a second time is harmless, since job_
// is then already null.
ImporterWindow::~ImporterWindow() { let_go_of_work(); }

void ImporterWindow::done(int result)
{
    let_go_of_work();
    QDialog::done(result);
}

void ImporterWindow::closeEvent(QCloseEvent* event)
{
    let_go_of_work();
    QDialog::closeEvent(event);
}

void ImporterWindow::build(QWidget* settings)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("importerRoot"));
    root->setStyleSheet(shared_qss(palette()));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    layout->setSpacing(GROUP_SPACING);
    layout->addWidget(build_file_card());
    // The settings take the spare height, as the only part with a stretch factor.
    layout->addWidget(settings, 1);
    layout->addWidget(build_log_group());
    layout->addWidget(build_footer());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(root);
}

QWidget* ImporterWindow::build_file_card()
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("fileCard"));
    auto* layout = new QHBoxLayout(card);
    auto* labels = new QVBoxLayout;
    file_name_label_ = new QLabel(QStringLiteral("No file selected"));
    file_name_label_->setObjectName(QStringLiteral("fileNameLabel"));
    auto* hint = new QLabel(texts_.file_hint);
    hint->setObjectName(QStringLiteral("fileHintLabel"));
    labels->addWidget(file_name_label_);
    labels->addWidget(hint);
    layout->addLayout(labels, 1);
    browse_button_ = new QPushButton(QStringLiteral("Browse…"));
    browse_button_->setObjectName(QStringLiteral("secondaryBtn"));
    // Push buttons in a dialog are auto-default unless told otherwise; with focus here, Enter
    // would press Browse instead of Import.
    browse_button_->setAutoDefault(false);
    connect(browse_button_, &QPushButton::clicked, this, &ImporterWindow::browse);
    layout->addWidget(browse_button_);
    return card;
}

QWidget* ImporterWindow::build_log_group()
{
    auto* group = new QGroupBox(QStringLiteral("Import log"));
    auto* layout = new QVBoxLayout(group);
    compact_importer_layout(layout);
    log_box_ = new QPlainTextEdit;
    log_box_->setObjectName(QStringLiteral("logBox"));
    log_box_->setReadOnly(true);
    log_box_->setMinimumHeight(LOG_LEAST_HEIGHT);
    log_box_->setMaximumHeight(texts_.log_most_height);
    log_box_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(log_box_);
    return group;
}

QWidget* ImporterWindow::build_footer()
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
    connect(import_button_, &QPushButton::clicked, this, &ImporterWindow::import_script);
    layout->addWidget(cancel);
    layout->addWidget(import_button_);
    return footer;
}

void ImporterWindow::browse()
{
    const QString folder = path_.isEmpty() ? documents_folder() : QFileInfo(path_).absolutePath();
    const QString chosen = prompts().open_file_name(this, texts_.open_caption, folder, texts_.open_filters);
    // An empty name means the dialog was cancelled; the earlier choice then stays.
    if (!chosen.isEmpty())
        choose_file(chosen);
}

void ImporterWindow::choose_file(const QString& path)
{
    path_ = path;
    const QString name = QFileInfo(path).fileName();
    file_name_label_->setText(name);
    append_log(QStringLiteral("Selected: %1").arg(name));
    // Comes last, so that path_, the label and the "Selected" line are in place before the file's
    // own log lines.
    load(path);
}

// Makes `job` the current one and calls exactly one of the two callbacks on the GUI thread, or
// neither if the job is let go first. It clears building_ and import_waits_ on the way, so a
// caller sets its flag after this returns.
void ImporterWindow::run(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> finished,
                         std::function<void(const QString& message, const QString& error)> failed)
{
    let_go_of_work();
    job_ = std::move(job);
    // A job let go of may still have signals on their way; it lives until they have arrived, so no
    // later job can share its address.
    ImportJob* const current = job_.get();
    // The job emits from a pool thread, so lines arrive queued, and some may come after cancel;
    // comparing with job_ drops those of an older job.
    connect(current, &ImportJob::log_line, this, [this, current](const QString& line) {
        if (current == job_.get())
            append_log(line);
    });
    connect(current, &ImportJob::finished, this, [this, current, finished = std::move(finished)] {
        if (current != job_.get())
            return;
        // job_ is emptied before the callback, which may itself start another job through run; the
        // local pointer keeps this one alive until its result has been taken.
        const std::shared_ptr<ImportJob> done = std::exchange(job_, nullptr);
        finished(*done);
    });
    connect(current, &ImportJob::failed, this,
            [this, current, failed = std::move(failed)](const QString& message, const QString& error) {
                if (current != job_.get())
                    return;
                job_.reset();
                failed(message, error);
            });
    job_->start();
}

void ImporterWindow::let_go_of_work()
{
    // Cancelling does not stop the work: the pool holds its own reference and runs it to the end,
    // but the job then sends no further signals.
    if (job_)
        job_->cancel();
    job_.reset();
    building_ = false;
    import_waits_ = false;
}

// Starts reading a file; `took` receives the finished job to move its result out. An import asked
// for meanwhile goes ahead by itself afterwards.
void ImporterWindow::read(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> took, ReadFailure failure)
{
    run(
        std::move(job),
        [this, took = std::move(took)](ImportJob& done) {
            took(done);
            // The flag is cleared before the buttons are updated and import_script runs, so the
            // waiting import is carried out once and does not repeat after a later read.
            const bool import = std::exchange(import_waits_, false);
            update_buttons();
            if (import)
                import_script();
        },
        [this, failure](const QString& message, const QString& error) {
            const bool import = std::exchange(import_waits_, false);
            update_buttons();
            // A quiet read failure is still shown when an import was waiting for it, or pressing
            // Import would seem to do nothing.
            if (import || failure == ReadFailure::Shown)
                show_error(message, error);
        });
    update_buttons();
}

// True means a read is still running and the import is now noted: the caller should return, as
// import_script is called again when the read succeeds. False means there is nothing to wait for,
// including while a book is being built.
bool ImporterWindow::wait_for_read()
{
    if (!job_ || building_)
        return false;
    import_waits_ = true;
    update_buttons();
    return true;
}

void ImporterWindow::build_book(std::shared_ptr<ImportJob> job, std::function<void(ImportJob&)> built)
{
    run(
        std::move(job),
        [this, built = std::move(built)](ImportJob& done) {
            building_ = false;
            update_buttons();
            built(done);
        },
        [this](const QString& message, const QString& error) {
            building_ = false;
            update_buttons();
            show_error(message, error);
        });
    // Set after run, which clears it through let_go_of_work. The job's end cannot slip in before
    // this line, because its signals are queued and wait for the event loop.
    building_ = true;
    update_buttons();
}

void ImporterWindow::update_buttons()
{
    import_button_->setEnabled(!is_importing() && can_import());
    // No other file can be chosen during an import, since a new read would drop the job in
    // progress.
    browse_button_->setEnabled(!is_importing());
}

QString ImporterWindow::log_text() const { return log_box_->toPlainText(); }

void ImporterWindow::append_log(const QString& line) { log_box_->appendPlainText(line); }

void ImporterWindow::show_error(const QString& message, const QString& error)
{
    prompts().critical(this, QStringLiteral("Error"), error.isEmpty() ? message : message + u'\n' + error);
}

void ImporterWindow::apply_terminology()
{
    if (!host_) {
        if (log_missing_host)
            append_log(QStringLiteral("Skipped terminology change: no host app settings reachable."));
        return;
    }
    // A host that throws costs only a log line; the caller carries on without the labels.
    try {
        host_->apply_screenplay_terminology();
        append_log(QStringLiteral("Applied screenplay terminology: Screenplay › Act › Sequence › Scene"));
    } catch (const std::exception& e) {
        append_log(QStringLiteral("Could not apply screenplay terminology: %1").arg(QString::fromUtf8(e.what())));
    }
}

void ImporterWindow::apply_writer_mode(const QString& mode)
{
    if (!host_) {
        if (log_missing_host)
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

void ImporterWindow::finish(const std::shared_ptr<Book>& book)
{
    // The book is handed over before close, which sets the window's deletion going.
    emit book_imported(book);
    close();
}

#include "moc_importer_window.cpp"
