#include "publishing/pdf_raster.h"

#include <QLoggingCategory>
#include <QString>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <memory>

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

class RasterContext {
public:
    RasterContext() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT))
    {
        if (!ctx_)
            throw PdfRasterError("cannot create a MuPDF context");
        fz_set_error_callback(ctx_, log_mupdf_message, nullptr);
        fz_set_warning_callback(ctx_, log_mupdf_message, nullptr);
    }
    ~RasterContext()
    {
        fz_drop_document(ctx_, document_);
        fz_drop_context(ctx_);
    }
    RasterContext(const RasterContext&) = delete;
    RasterContext& operator=(const RasterContext&) = delete;

    // `pdf` must outlive the context: MuPDF reads it in place.
    void open(const QByteArray& pdf)
    {
        fz_buffer* buffer = nullptr;
        fz_stream* stream = nullptr;
        pdf_document* document = nullptr;
        fz_var(buffer);
        fz_var(stream);
        fz_var(document);
        fz_try(ctx_)
        {
            buffer = fz_new_buffer_from_shared_data(ctx_, reinterpret_cast<const unsigned char*>(pdf.constData()),
                                                    size_t(pdf.size()));
            stream = fz_open_buffer(ctx_, buffer);
            document = pdf_open_document_with_stream(ctx_, stream);
        }
        fz_always(ctx_)
        {
            fz_drop_stream(ctx_, stream);  // the document keeps its own references
            fz_drop_buffer(ctx_, buffer);
        }
        fz_catch(ctx_) { throw_caught(ctx_, "cannot open the PDF"); }
        document_ = reinterpret_cast<fz_document*>(document);
    }

    int page_count()
    {
        int count = 0;
        fz_var(count);
        fz_try(ctx_) { count = fz_count_pages(ctx_, document_); }
        fz_catch(ctx_) { throw_caught(ctx_, "cannot count the pages"); }
        return count;
    }

    QImage page(int index, double dots_per_inch)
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
    fz_document* document_ = nullptr;
};

}  // namespace

QList<QImage> rasterise_pdf_pages(const QByteArray& pdf, double dots_per_inch)
{
    RasterContext context;
    context.open(pdf);
    QList<QImage> pages;
    const int count = context.page_count();
    for (int index = 0; index < count; ++index)
        pages.append(context.page(index, dots_per_inch));
    return pages;
}
