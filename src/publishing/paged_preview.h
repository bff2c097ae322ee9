// The Publisher's paginated preview: it renders the preview document on the global thread pool,
// shows its pages in the preview pane, keeps the last pages drawn, and turns pages by drawing them
// from the rendered PDF, never building the document again. Pages are drawn at the size the pane
// shows them; when the pane's zoom or width settles on another size, the pages are drawn again
// from the PDF, the old drawing shown enlarged or reduced meanwhile. A preview asked for while a render
// runs is remembered and rendered as soon as that render ends, so the pages never stay behind the
// settings; one asked for while the pane is hidden is rendered when the pane shows, and one under way
// when the pane hides is let go and rendered afresh when it shows again.
#pragma once

#include "publishing/page_render_worker.h"
#include "publishing/publish_estimate.h"

#include <QObject>
#include <QPixmap>
#include <QSet>

#include <functional>

class PageNavigation;
class PreviewPane;

inline constexpr int DEFAULT_PREVIEW_MAX_PAGES = 10;
inline constexpr int MOST_PREVIEW_PAGES = 100;
// Drawn pages kept for turning back and forth at once; the page drawn first goes first.
inline constexpr int PREVIEW_PAGE_CACHE_SIZE = 5;
// Pages are drawn at the pane's scale times the screen's density, up to this many pixels for each
// of the page's pixels at 96 dpi: a denser drawing would take tens of megabytes, and the pane
// enlarges this one instead.
inline constexpr double MOST_PREVIEW_DRAWING_RATIO = 4.0;

// What a preview render takes from the tab, on the GUI thread and in moments.
struct PreviewDocumentJob {
    DocumentBuild build;         // runs on the pool
    QByteArray cover_pdf_bytes;  // the designer cover, painted already
    QString paper_label;         // the paper the placeholder page has the size of
};

class PagedPreview : public QObject {
    Q_OBJECT
public:
    // `source` may throw: the preview then shows the error.
    using JobSource = std::function<PreviewDocumentJob()>;

    PagedPreview(PreviewPane& pane, PageNavigation& navigation, JobSource source, QObject* parent = nullptr);

    void set_pdf_render(PdfRender render);
    // Clamped to 1 to 100.
    void set_max_pages(int pages);
    int max_pages() const { return max_pages_; }

    // Builds and renders the document from page 1.
    void refresh();
    // Forgets the rendered preview and any render running or waiting: the next refresh starts afresh.
    void reset();
    // Shows a finished document of `page_count` pages (a Designed Book section) from its first
    // page; its pages are drawn from `pdf`, never built again, and all of them can be turned to.
    void show_document(const QByteArray& pdf, int page_count);

    void go_next();
    void go_prev();
    // A page number typed in the page field; anything else, and the page shown, is ignored.
    void _on_page_jump(const QString& text);

    int current_page() const { return current_; }
    int page_count() const { return count_; }
    bool is_busy() const { return busy_; }
    // The pages whose drawings are kept, the one drawn first first.
    QList<int> cached_pages() const;
    PreviewSample sample() const { return sample_; }

signals:
    // A render of the document starts.
    void render_started();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _render_document(int page, PreviewDocumentJob document);
    // The pane hid during a render: its reports are dropped, and it renders again when shown.
    void _let_render_go();
    void _draw_from_pdf(int page);
    // The carrier of a job of this preview; reports of an earlier preview are dropped.
    std::shared_ptr<PublisherSignals> _carrier();
    void _start(PageRenderJob job, const std::shared_ptr<PublisherSignals>& carrier);
    void _go_to(int page);
    void _render_neighbours();
    // The shown page drawn again at the pane's scale when it was drawn at another, and the
    // neighbours at that scale.
    void _draw_at_shown_scale();
    // The zoom pages are drawn for: the pane's, within MOST_PREVIEW_DRAWING_RATIO.
    double _drawing_scale() const;
    void _on_page_ready(int page, const QImage& image, double scale);
    void _on_render_done(int count);
    void _on_render_error(const QString& message);
    void _on_draw_error(int page, const QString& message);
    // The render has ended: a preview asked for meanwhile starts now.
    void _end_render();
    void _update_label();
    void _forget_pages();
    // A page's drawing and the zoom it was drawn for.
    struct DrawnPage {
        int page = 0;
        QPixmap pixmap;
        double scale = 1.0;
    };
    // The kept drawing of the page; none when it is not kept.
    DrawnPage* _cached(int page);

    PreviewPane& pane_;
    PageNavigation& navigation_;
    JobSource source_;
    PdfRender render_;
    int max_pages_ = DEFAULT_PREVIEW_MAX_PAGES;

    quint64 generation_ = 0;
    bool busy_ = false;
    bool pending_ = false;  // asked for while a render ran
    bool stale_ = false;    // asked for while hidden
    QString paper_label_;
    QList<DrawnPage> cache_;
    QSet<int> drawing_;  // pages being drawn from the PDF
    int current_ = 1;
    int count_ = 1;
    // The PDF shown is a whole document rather than a preview cut at `max_pages_`.
    bool whole_document_ = false;
    QByteArray pdf_;
    PreviewSample sample_;
};
