/*
 * Produces a treatment PDF in two separate stages. treatment_copy rebuilds the story tree from new
 * objects, so the later work does not depend on the live books, acts, chapters, scenes and cards.
 * TreatmentRender::run then writes the pictures into a temporary folder, builds the HTML that
 * refers to them, renders it and writes the bytes. That folder has to last until the rendering is
 * over, which is why it belongs to run as a whole and not to the build step.
 */
#include "publishing/treatment_render.h"

#include "publishing/publish_snapshot.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"

#include <QTemporaryDir>

namespace {

template <typename Level>
std::shared_ptr<Level> summarised_copy(const Level& level)
{
    auto copy = named_copy(level);
    copy->summary = level.summary;
    return copy;
}

std::shared_ptr<Scene> treatment_scene_copy(const Scene& scene)
{
    auto copy = summarised_copy(scene);
    copy->notes = scene.notes;
    copy->current_version = scene.current_version;
    copy->version_statuses = scene.version_statuses;
    // New Card objects, not shared pointers to the project's own, so a card replaced or edited
    // later does not change under the render.
    for (const auto& card : scene.cards)
        copy->cards.append(std::make_shared<Card>(*card));
    return copy;
}

}  // namespace

std::shared_ptr<const Project> treatment_copy(const Project& project)
{
    auto copy = std::make_shared<Project>();
    // The copy starts without books, whatever a new Project brings along.
    copy->books.clear();
    for (const auto& book : project.books) {
        auto book_copy = summarised_copy(*book);
        for (const auto& act : book->acts) {
            auto act_copy = summarised_copy(*act);
            for (const auto& chapter : act->chapters) {
                auto chapter_copy = summarised_copy(*chapter);
                for (const auto& scene : chapter->scenes)
                    chapter_copy->scenes.append(treatment_scene_copy(*scene));
                act_copy->chapters.append(chapter_copy);
            }
            book_copy->acts.append(act_copy);
        }
        copy->books.append(book_copy);
    }
    copy->atlas = project.atlas;
    copy->gallery_albums = project.gallery_albums;
    return copy;
}

TreatmentRender::TreatmentRender(TreatmentJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier)
    : job_(std::move(job)), render_(std::move(render)), carrier_(std::move(carrier))
{
}

void TreatmentRender::run()
{
    QString html;
    // Removed with everything in it once the file is written or the run has failed.
    QTemporaryDir picture_folder;
    try {
        // Thrown into the handler below, so a folder that could not be made is reported as
        // build_failed and nothing is rendered.
        if (!picture_folder.isValid())
            throw std::runtime_error(picture_folder.errorString().toStdString());
        // The job's pictures are moved out, so a job can be run only once. The object ends with
        // this block, which completes its files before the renderer opens them.
        TreatmentPictureFolder pictures(picture_folder.path(), std::move(job_.pictures));
        html = build_treatment_html(*job_.project, job_.labels, job_.options, job_.today, pictures);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Treatment build failed:" << e.what();
        emit carrier_->build_failed(QString::fromUtf8(e.what()));
        return;
    }
    try {
        // No page-size token: the document's own page rule sizes its pages.
        const QByteArray pdf = render_(html, QString(), {.file_folders = {picture_folder.path()}}).pdf;
        write_published_file(job_.output_path, pdf);
        emit carrier_->pdf_done(job_.output_path, {});
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Treatment export failed:" << e.what();
        emit carrier_->error(QString::fromUtf8(e.what()));
    }
}
