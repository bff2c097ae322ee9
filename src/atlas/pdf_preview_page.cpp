/*
 * Draws a PDF's pages on a one-thread pool and hands the images to the GUI thread, which puts them
 * in labels down a column. show_pdf and zoom_by_notches both start a job through _render, which
 * raises the shared generation_ number. A job stops between pages once its number is out of date,
 * and _show_page and _show_failure drop what an outdated job still delivers. A PdfRasterError
 * shows the notice in place of the column.
 */
#include "atlas/pdf_preview_page.h"

#include "atlas/middle_button_pan.h"
#include "publishing/pdf_raster.h"
#include "widgets/ctrl_wheel_zoom_filter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr double POINTS_PER_INCH = 72.0;

}  // namespace

PdfPreviewPage::PdfPreviewPage(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea), column_(new QWidget), column_layout_(new QVBoxLayout(column_)),
      notice_(new QLabel(tr("This PDF cannot be shown.")))
{
    pool_.setMaxThreadCount(1);
    column_layout_->setSpacing(PAGE_SPACING);
    column_layout_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(column_);
    scroll_->setWidgetResizable(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->hide();
    scroll_->viewport()->installEventFilter(
        new CtrlWheelZoomFilter([this](int steps, QPointF position) { zoom_by_notches(steps, position); }, this));
    new MiddleButtonPan(*scroll_, column_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notice_);
    layout->addWidget(scroll_, 1);
}

PdfPreviewPage::~PdfPreviewPage()
{
    // The raised number makes a running job stop before its next page. The pool is then waited
    // for, because the job posts its results to this object.
    ++*generation_;
    pool_.clear();
    pool_.waitForDone();
}

void PdfPreviewPage::show_pdf(const QByteArray& pdf)
{
    pdf_ = pdf;
    qDeleteAll(pages_);
    pages_.clear();
    notice_->hide();
    scroll_->show();
    const QMargins margins = column_layout_->contentsMargins();
    _render({.fit_width = true,
             .fit_pixels = std::max(1, scroll_->viewport()->width() - margins.left() - margins.right())});
}

void PdfPreviewPage::_render(Sizing sizing)
{
    const int generation = ++*generation_;
    pool_.start([this, generation, sizing, pdf = pdf_, current = generation_] {
        try {
            const PdfPageRaster raster(pdf);
            double zoom = sizing.zoom;
            if (sizing.fit_width && raster.page_count() > 0) {
                // At 72 dots per inch a pixel is a point, so a page 612 points wide gives 612. The
                // first page's width sets the zoom for the whole document.
                const double page_points = raster.page(0, POINTS_PER_INCH).width();
                zoom = std::clamp(sizing.fit_pixels / (page_points * SCREEN_DOTS_PER_INCH / POINTS_PER_INCH),
                                  PDF_ZOOM_MIN, PDF_ZOOM_MAX);
            }
            for (int i = 0; i < raster.page_count() && *current == generation; ++i) {
                const QImage image = raster.page(i, SCREEN_DOTS_PER_INCH * zoom);
                // Widgets and pixmaps belong to the GUI thread, so the image travels there as a
                // queued call.
                QMetaObject::invokeMethod(
                    this, [=, this] { _show_page(generation, i, image, zoom); }, Qt::QueuedConnection);
            }
        } catch (const PdfRasterError&) {
            QMetaObject::invokeMethod(this, [=, this] { _show_failure(generation); }, Qt::QueuedConnection);
        }
    });
}

void PdfPreviewPage::_show_page(int generation, int index, const QImage& image, double zoom)
{
    if (generation != *generation_)
        return;
    zoom_ = zoom;
    // A redraw after a zoom reuses the labels; new ones are made just for pages not shown yet.
    while (pages_.size() <= index) {
        auto* label = new QLabel;
        // Lets zoom_by_notches stretch the old picture by resizing its label.
        label->setScaledContents(true);
        column_layout_->addWidget(label, 0, Qt::AlignHCenter);
        pages_.append(label);
    }
    pages_[index]->setPixmap(QPixmap::fromImage(image));
    pages_[index]->setFixedSize(image.size());
}

void PdfPreviewPage::_show_failure(int generation)
{
    if (generation != *generation_)
        return;
    scroll_->hide();
    notice_->show();
}

void PdfPreviewPage::zoom_by_notches(int notches, QPointF position)
{
    if (pages_.isEmpty())
        return;
    const double current = zoom_;
    // Two notches from zoom 1.0 give 1.1 squared, 1.21; negative notches shrink.
    const double wanted = std::clamp(current * std::pow(ZOOM_STEP, notches), PDF_ZOOM_MIN, PDF_ZOOM_MAX);
    if (std::abs(wanted - current) < 1e-6)
        return;
    const double ratio = wanted / current;
    for (QLabel* page : pages_)
        page->setFixedSize((QSizeF(page->size()) * ratio).toSize());
    column_layout_->activate();
    column_->adjustSize();
    zoom_ = wanted;
    QScrollBar* horizontal = scroll_->horizontalScrollBar();
    QScrollBar* vertical = scroll_->verticalScrollBar();
    // Keeps the same point under the pointer: scrolled to 100 with the pointer at 200 and a ratio
    // of 1.1, 300 becomes 330, so the bar goes to 130.
    const int new_x = int(std::lround((horizontal->value() + position.x()) * ratio - position.x()));
    const int new_y = int(std::lround((vertical->value() + position.y()) * ratio - position.y()));
    // Set by hand because the bars may still have the ranges of the old size, which would clamp
    // the new values.
    horizontal->setRange(0, std::max(0, column_->width() - scroll_->viewport()->width()));
    vertical->setRange(0, std::max(0, column_->height() - scroll_->viewport()->height()));
    horizontal->setValue(new_x);
    vertical->setValue(new_y);
    _render({.zoom = wanted});
}

void PdfPreviewPage::wait_for_pages()
{
    pool_.waitForDone();
    // The finished job's pages wait as queued calls to this object; this delivers them at once.
    QCoreApplication::sendPostedEvents(this);
}

#include "moc_pdf_preview_page.cpp"
