#include "publishing/treatment_export.h"

#include "model/project.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "publishing/publish_estimate.h"
#include "publishing/publish_folder.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"
#include "publishing/publisher_window.h"
#include "publishing/treatment_options_dialog.h"
#include "widgets/tag_links.h"
#include "widgets/tag_pill_bar.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString TREATMENT_SUFFIX = QStringLiteral(".pdf");
constexpr int TREATMENT_BUSY_WIDTH = 360;
// The GUI thread's share of a turn while the tag pictures are drawn.
constexpr int TAG_PICTURE_TURN_MS = 8;
// Rendering takes about this long for each scene of the project (the 1,000-scene benchmark project
// with its cards and pictures, 318 pages, renders in 40 to 46 s on a busy machine); the busy
// dialog's bar runs towards it.
constexpr double RENDER_SECONDS_PER_SCENE = 0.05;

// Pictures are drawn large enough for print, six times the pills on screen, within bounds.
int treatment_tag_picture_size() { return std::clamp(6 * pill_icon_size(), 324, 512); }

// A dialog the writer cannot close with Escape: it goes when the export is done.
class TreatmentBusyDialog : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

QStringList treatment_tags_of(const Project& project)
{
    QStringList tags;
    for (const auto& scene : project.get_flat_scenes())
        tags += collect_scene_tags(*scene);
    tags.removeDuplicates();
    return tags;
}

}  // namespace

QString treatment_file_name(const Project& project)
{
    QString name = project.books.isEmpty() ? QString() : project.books.first()->name;
    name.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u' '; });
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("treatment") : name) + QStringLiteral(" — Treatment") + TREATMENT_SUFFIX;
}

TreatmentExport::TreatmentExport(PublisherWindow& window, QObject* parent)
    : QObject(parent), window_(window), render_(html_to_pdf)
{
}

TreatmentLabels TreatmentExport::_labels() const
{
    return {window_.get_structure_label(QStringLiteral("Book")), window_.get_structure_label(QStringLiteral("Act")),
            window_.get_structure_label(QStringLiteral("Chapter")),
            window_.get_structure_label(QStringLiteral("Scene"))};
}

void TreatmentExport::export_treatment()
{
    TreatmentOptionsDialog dialog(_labels(), window_.publisher_project().book_font_family,
                                  window_.publisher_dialog_parent());
    if (prompts().exec_dialog(dialog) == QDialog::Accepted)
        export_treatment_pdf(dialog.options());
}

void TreatmentExport::export_treatment_pdf(const TreatmentOptions& options)
{
    if (busy_)
        return;  // one export at a time; its dialog keeps the window's menus away meanwhile
    const QString path = _ask_path();
    if (path.isEmpty())
        return;
    try {
        _prepare(options, path);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Treatment build failed:" << e.what();
        _on_failed(tr("Could not build the treatment:"), QString::fromUtf8(e.what()));
        return;
    }
    _show_busy_dialog(job_.project->get_flat_scenes().size());
    // The pictures in turns of their own: the dialog shows first.
    QTimer::singleShot(0, this, &TreatmentExport::_draw_tag_pictures);
}

QString TreatmentExport::_ask_path()
{
    QWidget* parent = window_.publisher_dialog_parent();
    const Project& project = window_.publisher_project();
    const QString start = QDir(default_publish_folder(project)).filePath(treatment_file_name(project));
    const QString typed = prompts().save_file_name(parent, tr("Export Treatment"), start, tr("PDF (*.pdf)"));
    if (typed.isEmpty() || typed.endsWith(TREATMENT_SUFFIX, Qt::CaseInsensitive))
        return typed;
    // The file dialog asked about replacing the name as typed, not the one with the ending.
    const QString path = typed + TREATMENT_SUFFIX;
    if (QFileInfo::exists(path)
        && prompts().question(parent, tr("Export Treatment"),
                              tr("A file with this name already exists:") + u'\n' + path + u'\n' + tr("Replace it?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return QString();
    return path;
}

void TreatmentExport::_prepare(const TreatmentOptions& options, const QString& path)
{
    window_.commit_pending_edits();
    // The Atlas learns the project's newest tags first, so that the copy names them all.
    tag_links()._ensure_atlas_synced();
    job_ = TreatmentJob{treatment_copy(window_.publisher_project()),
                        _labels(),
                        options,
                        current_clock().now().date(),
                        {{}, find_card_icon_files()},
                        path};
    tags_to_draw_ = options.tags ? treatment_tags_of(*job_.project) : QStringList();
}

void TreatmentExport::_show_busy_dialog(qsizetype scenes)
{
    busy_ = new TreatmentBusyDialog(window_.publisher_dialog_parent());
    busy_->setWindowTitle(tr("Treatment"));
    busy_->setWindowModality(Qt::WindowModal);
    busy_->setMinimumWidth(TREATMENT_BUSY_WIDTH);
    progress_ = new PublishProgress;
    (new QVBoxLayout(busy_))->addWidget(progress_);
    busy_->show();
    progress_->start(tr("Exporting treatment…"), RENDER_OVERHEAD_SECONDS + double(scenes) * RENDER_SECONDS_PER_SCENE);
}

void TreatmentExport::_draw_tag_pictures()
{
    QElapsedTimer turn;
    turn.start();
    const int size = treatment_tag_picture_size();
    while (!tags_to_draw_.isEmpty() && turn.elapsed() < TAG_PICTURE_TURN_MS) {
        const QString tag = tags_to_draw_.takeFirst();
        // A picture that cannot be drawn leaves the tag a text pill.
        guarded(lcPublisher(), "Treatment: a tag picture could not be drawn:", [&] {
            if (!tag_links().tag_has_icon(tag))
                return;
            const QPixmap picture = tag_links().get_tag_pixmap(tag, size);
            if (!picture.isNull())
                job_.pictures.tag_pictures.insert(tag, picture.toImage());
        });
    }
    if (tags_to_draw_.isEmpty())
        _start_render();
    else
        QTimer::singleShot(0, this, &TreatmentExport::_draw_tag_pictures);
}

void TreatmentExport::_start_render()
{
    carrier_ = new_publisher_signals();
    connect(carrier_.get(), &PublisherSignals::pdf_done, this, &TreatmentExport::_on_written, Qt::QueuedConnection);
    connect(
        carrier_.get(), &PublisherSignals::build_failed, this,
        [this](const QString& message) { _on_failed(tr("Could not build the treatment:"), message); },
        Qt::QueuedConnection);
    connect(
        carrier_.get(), &PublisherSignals::error, this,
        [this](const QString& message) { _on_failed(tr("Could not export the treatment:"), message); },
        Qt::QueuedConnection);
    QThreadPool::globalInstance()->start(new TreatmentRender(std::exchange(job_, {}), render_, carrier_));
}

void TreatmentExport::_close_busy_dialog()
{
    if (QDialog* dialog = busy_.data()) {
        busy_.clear();
        dialog->hide();
        dialog->deleteLater();
    }
}

void TreatmentExport::_on_written(const QString& path)
{
    _close_busy_dialog();
    prompts().information(window_.publisher_dialog_parent(), tr("Treatment Exported"), tr("Saved to:") + u'\n' + path);
    emit finished(true);
}

void TreatmentExport::_on_failed(const QString& reason, const QString& message)
{
    _close_busy_dialog();
    prompts().critical(window_.publisher_dialog_parent(), tr("Treatment Export Failed"), reason + u'\n' + message);
    emit finished(false);
}

#include "moc_treatment_export.cpp"
