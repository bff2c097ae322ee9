#include "publishing/pdf_raster.h"

#include "platform/svg_tint.h"

#include <QLoggingCategory>
#include <QString>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <array>
#include <mutex>

Q_LOGGING_CATEGORY(lcPdfRaster, "publishing.pdf_raster")

namespace {

// MuPDF reports failures by jumping out of fz_try blocks: no object with a destructor may live
// inside one. Each step below keeps its try block to plain MuPDF calls and throws afterwards.

[[noreturn]] void throw_caught(fz_context* ctx, const char* step)
{
    throw PdfRasterError(
        QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(fz_caught_message(ctx))).toStdString());
}

struct PixmapDrop {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};

// MuPDF's own messages (repairs, damaged streams) go to our log, not to standard error.
void log_mupdf_message(void*, const char* message) { qCDebug(lcPdfRaster) << message; }

void route_messages(fz_context* ctx)
{
    fz_set_error_callback(ctx, log_mupdf_message, nullptr);
    fz_set_warning_callback(ctx, log_mupdf_message, nullptr);
}

// The process's first context, which every thread's context is cloned from. The clones share its
// store of fonts and decoded resources, which MuPDF guards with these locks.
class BaseContext {
public:
    BaseContext()
    {
        locks_.user = this;
        locks_.lock = [](void* user, int lock) { static_cast<BaseContext*>(user)->mutexes_[size_t(lock)].lock(); };
        locks_.unlock = [](void* user, int lock) {
            static_cast<BaseContext*>(user)->mutexes_[size_t(lock)].unlock();
        };
        ctx_ = fz_new_context(nullptr, &locks_, FZ_STORE_DEFAULT);
        if (ctx_)
            route_messages(ctx_);
    }
    // Every thread's clone is gone by now: pool threads end with the application, and the main
    // thread's clone goes before any static.
    ~BaseContext() { fz_drop_context(ctx_); }
    BaseContext(const BaseContext&) = delete;
    BaseContext& operator=(const BaseContext&) = delete;

    fz_context* get() const { return ctx_; }

private:
    std::array<std::mutex, FZ_LOCK_MAX> mutexes_;
    fz_locks_context locks_{};
    fz_context* ctx_ = nullptr;
};

class ThreadContext {
public:
    ThreadContext()
    {
        static BaseContext base;
        if (base.get())
            ctx_ = fz_clone_context(base.get());
        if (ctx_)
            route_messages(ctx_);
    }
    ~ThreadContext() { fz_drop_context(ctx_); }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    fz_context* get() const { return ctx_; }

private:
    fz_context* ctx_ = nullptr;
};

}  // namespace

fz_context* mupdf_thread_context()
{
    thread_local ThreadContext context;
    if (!context.get())
        throw PdfRasterError("cannot create a MuPDF context");
    return context.get();
}

pdf_document* open_pdf_in_place(fz_context* ctx, const QByteArray& pdf)
{
    fz_buffer* buffer = nullptr;
    fz_stream* stream = nullptr;
    pdf_document* document = nullptr;
    fz_var(buffer);
    fz_var(stream);
    fz_var(document);
    fz_try(ctx)
    {
        buffer = fz_new_buffer_from_shared_data(ctx, reinterpret_cast<const unsigned char*>(pdf.constData()),
                                                size_t(pdf.size()));
        stream = fz_open_buffer(ctx, buffer);
        document = pdf_open_document_with_stream(ctx, stream);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);  // the document keeps its own references
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) { throw_caught(ctx, "cannot open the PDF"); }
    return document;
}

class PdfPageRaster::Document {
public:
    // MuPDF reads the bytes in place: the copy kept here shares them and keeps them alive.
    explicit Document(const QByteArray& pdf)
        : ctx_(mupdf_thread_context()), bytes_(pdf),
          document_(reinterpret_cast<fz_document*>(open_pdf_in_place(ctx_, bytes_)))
    {
    }
    ~Document() { fz_drop_document(ctx_, document_); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int page_count() const
    {
        int count = 0;
        fz_var(count);
        fz_try(ctx_) { count = fz_count_pages(ctx_, document_); }
        fz_catch(ctx_) { throw_caught(ctx_, "cannot count the pages"); }
        return count;
    }

    QImage page(int index, double dots_per_inch) const
    {
        const float scale = float(dots_per_inch / 72.0);
        fz_pixmap* drawn = nullptr;
        fz_var(drawn);
        fz_try(ctx_)
        {
            drawn =
                fz_new_pixmap_from_page_number(ctx_, document_, index, fz_scale(scale, scale), fz_device_rgb(ctx_), 0);
        }
        fz_catch(ctx_) { throw_caught(ctx_, "cannot draw a page"); }
        const std::unique_ptr<fz_pixmap, PixmapDrop> pixmap(drawn, PixmapDrop{ctx_});
        const QImage samples(fz_pixmap_samples(ctx_, drawn), fz_pixmap_width(ctx_, drawn),
                             fz_pixmap_height(ctx_, drawn), qsizetype(fz_pixmap_stride(ctx_, drawn)),
                             QImage::Format_RGB888);
        return samples.copy();  // the samples go with the pixmap
    }

private:
    fz_context* ctx_;
    QByteArray bytes_;
    fz_document* document_ = nullptr;
};

PdfPageRaster::PdfPageRaster(const QByteArray& pdf) : document_(std::make_unique<Document>(pdf)) {}

PdfPageRaster::~PdfPageRaster() = default;

int PdfPageRaster::page_count() const { return document_->page_count(); }

QImage PdfPageRaster::page(int index, double dots_per_inch) const { return document_->page(index, dots_per_inch); }

double _preview_dpr() { return std::clamp(double(primary_device_pixel_ratio()), 1.0, 4.0); }

QList<QImage> rasterise_pdf_pages(const QByteArray& pdf, double dots_per_inch)
{
    const PdfPageRaster raster(pdf);
    QList<QImage> pages;
    const int count = raster.page_count();
    for (int index = 0; index < count; ++index)
        pages.append(raster.page(index, dots_per_inch));
    return pages;
}
