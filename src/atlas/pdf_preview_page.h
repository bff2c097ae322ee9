// The Sources preview's PDF page: every page of the document in one scrolling column, fitted to
// the width when shown, zoomed with Ctrl+wheel around the pointer and panned with the middle
// button. Pages are drawn by MuPDF on a worker thread and arrive one by one; while a zoom is
// redrawn, the pages already shown are stretched so the view answers at once.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class PdfPreviewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double PDF_ZOOM_MIN = 0.1;
    static constexpr double PDF_ZOOM_MAX = 10.0;
    static constexpr double ZOOM_STEP = 1.1;
    static constexpr int PAGE_SPACING = 8;

    explicit PdfPreviewPage(QWidget* parent = nullptr);
    ~PdfPreviewPage() override;

    // Shows the document fitted to the width; bytes that are no PDF show an empty view.
    void show_pdf(const QByteArray& pdf);
    // Whole Ctrl-wheel notches at `position` in the viewport, which stays over the same point.
    void zoom_by_notches(int notches, QPointF position);

    double zoom() const { return zoom_; }
    int shown_pages() const { return int(pages_.size()); }
    QScrollArea* scroll_area() const { return scroll_; }
    // Blocks until the drawings asked for so far are shown (tests).
    void wait_for_pages();

private:
    // How a job sizes its pages: fitted to a width, or at a zoom.
    struct Sizing {
        bool fit_width = false;
        int fit_pixels = 0;
        double zoom = 1.0;
    };
    void _render(Sizing sizing);
    void _show_page(int generation, int index, const QImage& image, double zoom);
    void _show_failure(int generation);

    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* column_layout_;
    QLabel* notice_;
    QList<QLabel*> pages_;
    QByteArray pdf_;
    double zoom_ = 1.0;
    std::shared_ptr<std::atomic_int> generation_ = std::make_shared<std::atomic_int>(0);
    QThreadPool pool_;
};
