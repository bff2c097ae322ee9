// One preview page's work off the GUI thread: build and render the preview document and draw the
// page asked for, or draw a page of a preview already rendered. It receives copies only and
// reports through its signal carrier, queued to the GUI thread.
#pragma once

#include "publishing/pdf_write_worker.h"

#include <QRunnable>

#include <memory>

class PublisherSignals;

struct PageRenderJob {
    DocumentBuild build;          // empty: draw from `rendered_pdf` without rendering
    QByteArray rendered_pdf;      // the preview's PDF, when it is rendered already
    QByteArray cover_pdf_bytes;   // put in front when the built document asks for its designer cover
    int max_pages = 1;            // the pages the preview renders and shows
    int page = 1;                 // from 1
    double pixel_ratio = 1.0;     // the screen's; anything not above 0 draws at 1
    double scale = 1.0;           // the zoom the page is shown at; anything not above 0 draws at 1
};

class PageRenderWorker : public QRunnable {
public:
    PageRenderWorker(PageRenderJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier);

    // A render reports words_counted, pdf_ready, page_ready (when the preview has the page) and
    // total_pages_ready; drawing from the rendered PDF reports page_ready only. Any failure is
    // reported as error.
    void run() override;

private:
    // Builds and renders the document, timing the render alone.
    QByteArray _render();

    PageRenderJob job_;
    PdfRender render_;
    std::shared_ptr<PublisherSignals> carrier_;
    double render_seconds_ = 0.0;
};
