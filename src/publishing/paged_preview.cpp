/*
 * Shows a document one drawn page at a time and moves between its pages. refresh takes a job from
 * the source and hands it to a pool worker, which sends back the PDF, the first page and the page
 * count; other pages are then drawn from the kept PDF by further workers. Each job's results
 * arrive through a signal carrier, and generation_ tells those of the present document from those
 * of one already dropped. busy_ and pending_ fold requests made during a render into one more, and
 * stale_ remembers a refresh put off while the pane is hidden.
 */
#include "publishing/paged_preview.h"

#include "publishing/pdf_raster.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_signals.h"

#include <QEvent>
#include <QThreadPool>

#include <algorithm>
#include <utility>

// The pane and the navigation are held by reference and must outlive this object.
PagedPreview::PagedPreview(PreviewPane& pane, PageNavigation& navigation, JobSource source, QObject* parent)
    : QObject(parent), pane_(pane), navigation_(navigation), source_(std::move(source)), render_(html_to_pdf)
{
    pane_.installEventFilter(this);
    connect(&pane_, &PreviewPane::scale_settled, this, &PagedPreview::_draw_at_shown_scale);
    connect(&navigation_, &PageNavigation::next_requested, this, &PagedPreview::go_next);
    connect(&navigation_, &PageNavigation::previous_requested, this, &PagedPreview::go_prev);
    connect(&navigation_, &PageNavigation::jump_requested, this, &PagedPreview::_on_page_jump);
}

void PagedPreview::set_pdf_render(PdfRender render) { render_ = std::move(render); }

// A render under way keeps the limit it started with; the new one counts from the next render.
void PagedPreview::set_max_pages(int pages) { max_pages_ = std::clamp(pages, 1, MOST_PREVIEW_PAGES); }

QList<int> PagedPreview::cached_pages() const
{
    QList<int> pages;
    for (const DrawnPage& kept : cache_)
        pages.append(kept.page);
    return pages;
}

// The pointer leads into cache_ and holds only until the cache next changes.
PagedPreview::DrawnPage* PagedPreview::_cached(int page)
{
    const auto kept = std::find_if(cache_.begin(), cache_.end(), [page](const DrawnPage& entry) { return entry.page == page; });
    return kept != cache_.end() ? &*kept : nullptr;
}

bool PagedPreview::eventFilter(QObject* watched, QEvent* event)
{
    // A widget already counts as visible when its Show event arrives, so refresh does not put the
    // work off again.
    if (watched == &pane_ && event->type() == QEvent::Show && stale_)
        refresh();
    else if (watched == &pane_ && event->type() == QEvent::Hide && busy_)
        _let_render_go();
    return QObject::eventFilter(watched, event);
}

void PagedPreview::_let_render_go()
{
    // Its pages would land on a page nobody sees, each a turn of the GUI thread: the pane renders
    // afresh when it shows again.
    _forget_pages();
    // The worker itself is not stopped. Its results now carry an old generation and are ignored,
    // so no later signal would clear busy_.
    busy_ = false;
    pending_ = false;
    stale_ = true;
}

// ---- Rendering ----

void PagedPreview::refresh()
{
    // Three calls during one render lead to one further refresh, started by _end_render.
    if (busy_) {
        pending_ = true;
        return;
    }
    // Pages nobody sees are not worth a render: the pane renders them when it shows.
    if (!pane_.isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    _forget_pages();
    current_ = 1;
    count_ = 1;
    sample_ = {};
    _update_label();
    PreviewDocumentJob document;
    try {
        // The source runs on this thread and may throw. busy_ is not set yet, so the early return
        // leaves the next refresh free to try again.
        document = source_();
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Preview failed:" << e.what();
        pane_.show_placeholder_page(paper_label_, tr("Error:") + u'\n' + QString::fromUtf8(e.what()));
        return;
    }
    paper_label_ = document.paper_label;
    pane_.show_placeholder_page(paper_label_, tr("Rendering preview…"));
    _render_document(1, std::move(document));
}

void PagedPreview::reset()
{
    _forget_pages();
    busy_ = false;
    pending_ = false;
    // With this cleared, showing the pane again does not start a render by itself.
    stale_ = false;
    current_ = 1;
    count_ = 1;
    navigation_.reset();
}

void PagedPreview::show_document(const QByteArray& pdf, int page_count)
{
    // Must come first: it clears pdf_ and whole_document_, which are set below, and shuts out
    // results of an earlier render.
    reset();
    pdf_ = pdf;
    count_ = std::max(page_count, 1);
    whole_document_ = true;
    _update_label();
    _draw_from_pdf(current_);
    _render_neighbours();
}

void PagedPreview::_forget_pages()
{
    // A worker started at generation 4 finds 5 here when it reports, and its result is dropped.
    // That is also why drawing_ is emptied: the dropped results would not take their pages out of
    // it, and those pages could not be drawn again.
    ++generation_;
    cache_.clear();
    drawing_.clear();
    pdf_.clear();
    whole_document_ = false;
}

void PagedPreview::_render_document(int page, PreviewDocumentJob document)
{
    // The worker sends the word counts, the PDF, the page and then the page count, so pdf_ is in
    // place when _on_render_done draws from it. The connections are made before the start, since
    // the worker may report at once.
    busy_ = true;
    emit render_started();
    const auto carrier = _carrier();
    const quint64 generation = generation_;
    connect(carrier.get(), &PublisherSignals::words_counted, this,
            [this, generation](qint64 preview_words, qint64 total_words) {
                if (generation != generation_)
                    return;
                sample_.preview_words = preview_words;
                sample_.total_words = total_words;
            });
    // Several renders may deliver the same document: the last delivery is kept.
    connect(carrier.get(), &PublisherSignals::pdf_ready, this,
            [this, generation](const QByteArray& pdf, const QList<int>&, double seconds) {
                if (generation != generation_)
                    return;
                pdf_ = pdf;
                sample_.render_seconds = seconds;
            });
    connect(carrier.get(), &PublisherSignals::total_pages_ready, this, [this, generation](int count) {
        if (generation == generation_)
            _on_render_done(count);
    });
    connect(carrier.get(), &PublisherSignals::error, this, [this, generation](const QString& message) {
        if (generation == generation_)
            _on_render_error(message);
    });
    _start({.build = std::move(document.build),
            .cover_pdf_bytes = std::move(document.cover_pdf_bytes),
            .max_pages = max_pages_,
            .page = page,
            .pixel_ratio = _preview_dpr(),
            .scale = _drawing_scale()},
           carrier);
}

void PagedPreview::_draw_from_pdf(int page)
{
    // Marked before the worker starts, so that _render_neighbours does not order the same page
    // twice.
    drawing_.insert(page);
    const auto carrier = _carrier();
    const quint64 generation = generation_;
    connect(carrier.get(), &PublisherSignals::error, this, [this, generation, page](const QString& message) {
        if (generation == generation_)
            _on_draw_error(page, message);
    });
    // With no build function the worker draws straight from the PDF. Its limit is the full count,
    // because it skips a page above the limit: page 7 would not come with a limit of 1.
    _start({.rendered_pdf = pdf_,
            .max_pages = count_,
            .page = page,
            .pixel_ratio = _preview_dpr(),
            .scale = _drawing_scale()},
           carrier);
}

std::shared_ptr<PublisherSignals> PagedPreview::_carrier()
{
    auto carrier = new_publisher_signals();
    const quint64 generation = generation_;
    connect(carrier.get(), &PublisherSignals::page_ready, this,
            [this, generation](int page, const QImage& image, double scale) {
        if (generation == generation_)
            _on_page_ready(page, image, scale);
    });
    return carrier;
}

void PagedPreview::_start(PageRenderJob job, const std::shared_ptr<PublisherSignals>& carrier)
{
    // The pool deletes the worker after its run. The render function is copied into it, so
    // set_pdf_render does not touch jobs already started.
    QThreadPool::globalInstance()->start(new PageRenderWorker(std::move(job), render_, carrier));
}

void PagedPreview::_on_page_ready(int page, const QImage& image, double scale)
{
    drawing_.remove(page);
    // The worker sends a QImage because a QPixmap belongs to the GUI thread; the conversion
    // happens here.
    const DrawnPage drawn{page, QPixmap::fromImage(image), scale};
    // A redrawn page keeps its place in the list. The cache drops from the front, so the page
    // added longest ago goes first, however recently it was shown; _go_to draws it again when
    // needed.
    if (DrawnPage* kept = _cached(page))
        *kept = drawn;
    else
        cache_.append(drawn);
    while (cache_.size() > PREVIEW_PAGE_CACHE_SIZE)
        cache_.removeFirst();
    if (page == current_)
        pane_.show_page(drawn.pixmap, drawn.scale);
    _update_label();
}

void PagedPreview::_on_render_done(int count)
{
    // A count of 0 is shown as 1, and a current page 5 of a document that now has 3 pages becomes
    // 3.
    count_ = std::max(count, 1);
    current_ = std::min(current_, count_);
    _update_label();
    // This may start a waiting refresh, which sets busy_ again; the drawing is then left to that
    // render.
    _end_render();
    // The pane may have settled on another scale while the render ran.
    if (!busy_)
        _draw_at_shown_scale();
}

void PagedPreview::_on_render_error(const QString& message)
{
    pane_.show_placeholder_page(paper_label_, tr("Error:") + u'\n' + message);
    _end_render();
}

void PagedPreview::_on_draw_error(int page, const QString& message)
{
    drawing_.remove(page);
    qCWarning(lcPublisher) << "Drawing a preview page from the rendered PDF failed, rendering it again:" << message;
    // A neighbour that fails is only logged, and may be tried again now that it has left drawing_.
    // Only the page on show is worth a new render.
    if (busy_ || page != current_)
        return;
    try {
        // The generation is not raised, so the kept pages stay usable while the document is
        // rendered again.
        _render_document(page, source_());
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Preview failed:" << e.what();
        _on_render_error(QString::fromUtf8(e.what()));
    }
}

void PagedPreview::_end_render()
{
    // Cleared before refresh runs, which would otherwise only set pending_ once more.
    busy_ = false;
    if (std::exchange(pending_, false))
        refresh();
}

void PagedPreview::_render_neighbours()
{
    if (pdf_.isEmpty())
        return;
    // On page 1 of 3 this orders page 2 alone, as page 0 is out of range.
    for (const int page : {current_ - 1, current_ + 1}) {
        if (page >= 1 && page <= count_ && !_cached(page) && !drawing_.contains(page))
            _draw_from_pdf(page);
    }
}

double PagedPreview::_drawing_scale() const
{
    // The worker multiplies scale by pixel ratio, so dividing the limit by the ratio keeps the
    // product within it. On a screen of ratio 2 the scale stops at half the limit.
    return std::min(pane_.scale(), MOST_PREVIEW_DRAWING_RATIO / _preview_dpr());
}

void PagedPreview::_draw_at_shown_scale()
{
    // Until its PDF arrives, a render under way draws at the scale it started at.
    if (pdf_.isEmpty())
        return;
    const double scale = _drawing_scale();
    // A tolerant comparison, so that a rounding difference between two equal scales does not cause
    // a redraw.
    const auto drawn_for_another_scale = [scale](const DrawnPage& kept) { return !qFuzzyCompare(kept.scale, scale); };
    // The shown page's drawing serves until its new one arrives; the others are drawn anew.
    cache_.removeIf([&](const DrawnPage& kept) { return kept.page != current_ && drawn_for_another_scale(kept); });
    if (const DrawnPage* shown = _cached(current_);
        shown && drawn_for_another_scale(*shown) && !drawing_.contains(current_))
        _draw_from_pdf(current_);
    _render_neighbours();
}

// ---- Navigation ----

void PagedPreview::go_next()
{
    if (current_ < count_)
        _go_to(current_ + 1);
}

void PagedPreview::go_prev()
{
    if (current_ > 1)
        _go_to(current_ - 1);
}

void PagedPreview::_on_page_jump(const QString& text)
{
    bool whole = false;
    // Empty text or "3a" leaves `whole` false and the page as it is; " 3 " goes to page 3.
    const int page = text.trimmed().toInt(&whole);
    if (whole && page >= 1 && page <= count_ && page != current_)
        _go_to(page);
}

void PagedPreview::_go_to(int page)
{
    // Set before any drawing is ordered, because _on_page_ready shows only the page that equals
    // current_. A page already being drawn as a neighbour thus appears when it arrives.
    current_ = page;
    if (const DrawnPage* kept = _cached(page))
        pane_.show_page(kept->pixmap, kept->scale);
    else if (!drawing_.contains(page) && !pdf_.isEmpty())
        _draw_from_pdf(page);
    _render_neighbours();
    _update_label();
}

void PagedPreview::_update_label()
{
    // The worker cuts the count to the limit, so a count that reaches it may hide further pages:
    // with a limit of 20, a count of 20 sets the flag and 12 does not. A document given whole does
    // not set it.
    navigation_.show_page(current_, count_, !whole_document_ && count_ >= max_pages_);
}

#include "moc_paged_preview.cpp"
