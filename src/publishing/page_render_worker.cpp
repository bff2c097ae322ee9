#include "publishing/page_render_worker.h"

#include "publishing/pdf_raster.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"

#include <QElapsedTimer>

#include <algorithm>

PageRenderWorker::PageRenderWorker(PageRenderJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier)
    : job_(std::move(job)), render_(std::move(render)), carrier_(std::move(carrier))
{
    if (!(job_.pixel_ratio > 0))
        job_.pixel_ratio = 1.0;
    if (!(job_.scale > 0))
        job_.scale = 1.0;
}

void PageRenderWorker::run()
{
    try {
        const bool rendering = bool(job_.build);
        const QByteArray pdf = rendering ? _render() : job_.rendered_pdf;
        const PdfPageRaster raster(pdf);
        const int shown = std::min(raster.page_count(), std::max(1, job_.max_pages));
        if (rendering) {
            QList<int> indices;
            for (int index = 0; index < shown; ++index)
                indices.append(index);
            emit carrier_->pdf_ready(pdf, indices, render_seconds_);
        }
        if (job_.page >= 1 && job_.page <= shown) {
            // Not cut to whole dots per inch: at a zoom, which makes the density any fraction, the
            // page would come a few pixels off the size it is shown at.
            QImage image = raster.page(job_.page - 1, SCREEN_DOTS_PER_INCH * job_.pixel_ratio * job_.scale);
            image.setDevicePixelRatio(job_.pixel_ratio);
            emit carrier_->page_ready(job_.page, image, job_.scale);
        }
        if (rendering)
            emit carrier_->total_pages_ready(shown);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Render failed:" << e.what();
        emit carrier_->error(publish_failure_text(e));
    }
}

QByteArray PageRenderWorker::_render()
{
    const PublishDocument document = job_.build();
    emit carrier_->words_counted(document.preview_words, document.total_words);
    // A preview that starts inside the book has no cover page to put the designer's cover on.
    const QByteArray cover = document.pending_designer_cover.isEmpty() ? QByteArray() : job_.cover_pdf_bytes;
    QElapsedTimer clock;
    clock.start();
    RenderedPdf rendered =
        render_(document.html, document.page_size,
                {.cover_pdf_bytes = cover, .max_pages = job_.max_pages, .file_folders = document.file_folders()});
    render_seconds_ = double(clock.nsecsElapsed()) / 1e9;
    // The preview shows what it could draw; the publish run tells the writer what was left out.
    if (!rendered.refused_addresses.isEmpty())
        qCWarning(lcPublisher).noquote() << "The preview's renderer refused:" << rendered.refused_addresses.join(", ");
    return std::move(rendered.pdf);
}
