#include "publishing/pdf_pages.h"

// The qpdf 11 interface only, without its old smart-pointer compatibility layer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QHash>

#include <optional>
#include <ranges>
#include <stdexcept>
#include <utility>

namespace {

// qpdf reads the bytes in place: `bytes` must outlive the document.
std::unique_ptr<QPDF> open_pdf(const QByteArray& bytes, const char* description)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);  // damage it repairs is no news to our log
    pdf->processMemoryFile(description, bytes.constData(), size_t(bytes.size()));
    return pdf;
}

QByteArray written(QPDF& pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace

int pdf_page_count(const QByteArray& pdf)
{
    const auto document = open_pdf(pdf, "counted document");
    return int(QPDFPageDocumentHelper(*document).getAllPages().size());
}

QByteArray pdf_first_pages(const QByteArray& pdf, int count)
{
    if (count <= 0)
        return pdf;
    const auto document = open_pdf(pdf, "rendered document");
    QPDFPageDocumentHelper pages(*document);
    const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
    if (all.size() <= size_t(count))
        return pdf;
    for (const QPDFPageObjectHelper& page : all | std::views::drop(count))
        pages.removePage(page);
    return written(*document);
}

QByteArray pdf_with_front_pages(const QByteArray& front, const QByteArray& body)
{
    const auto front_document = open_pdf(front, "front pages");
    const auto body_document = open_pdf(body, "rendered document");
    QPDFPageDocumentHelper body_pages(*body_document);
    const std::vector<QPDFPageObjectHelper> front_pages = QPDFPageDocumentHelper(*front_document).getAllPages();
    // Each page is copied with the attributes it inherits (its media box among them), and going
    // backwards keeps the front pages in their order at the start.
    for (const QPDFPageObjectHelper& page : front_pages | std::views::reverse)
        body_pages.addPage(page, true);
    return written(*body_document);
}

QByteArray pdf_pages_moved_horizontally(const QByteArray& pdf, double dx_points)
{
    const auto document = open_pdf(pdf, "moved document");
    // QByteArray::number writes a decimal point in every locale, as PDF wants.
    const std::string move = ("q 1 0 0 1 " + QByteArray::number(dx_points, 'f', 4) + " 0 cm\n").toStdString();
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document).getAllPages()) {
        // The page's own drawing wrapped in a translation; its media box stays as it was.
        page.addPageContents(document->newStream(move), true);
        page.addPageContents(document->newStream("\nQ\n"), false);
    }
    return written(*document);
}

// --- composing --------------------------------------------------------------------------------

namespace {

constexpr double POINTS_PER_MM = 72.0 / 25.4;

}  // namespace

struct PdfPageComposer::Sources {
    // A file read once: qpdf reads it in place, so its bytes stay with it until the document is
    // written.
    struct SourceDocument {
        QByteArray bytes;
        std::unique_ptr<QPDF> pdf;
        std::vector<QPDFPageObjectHelper> pages;
    };

    QPDF output;
    QHash<QString, std::shared_ptr<SourceDocument>> by_path;
    std::optional<QPDFPageObjectHelper> last_page;
    bool last_page_wrapped = false;
    int page_count = 0;
    int resource_suffix = 0;

    SourceDocument& open(const QString& path)
    {
        if (const auto found = by_path.constFind(path); found != by_path.cend())
            return **found;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
        auto source = std::make_shared<SourceDocument>();
        source->bytes = file.readAll();
        source->pdf = open_pdf(source->bytes, "composed page");
        source->pages = QPDFPageDocumentHelper(*source->pdf).getAllPages();
        by_path.insert(path, source);
        return *source;
    }
};

PdfPageComposer::PdfPageComposer() : sources_(std::make_unique<Sources>()) { sources_->output.emptyPDF(); }

PdfPageComposer::~PdfPageComposer() = default;

void PdfPageComposer::append_page(const QString& path)
{
    Sources::SourceDocument& source = sources_->open(path);
    if (source.pages.empty())
        throw std::runtime_error(path.toStdString() + " has no page");
    // A copy of its own: a file used twice must not give two pages that share their stamps.
    QPDFPageDocumentHelper(sources_->output).addPage(source.pages.front().shallowCopyPage(), false);
    sources_->last_page = QPDFPageDocumentHelper(sources_->output).getAllPages().back();
    sources_->last_page_wrapped = false;
    ++sources_->page_count;
}

bool PdfPageComposer::stamp_last_page(const QString& path, int page, double x_mm, double y_mm, double width_mm)
{
    if (!sources_->last_page)
        throw std::logic_error("no page to stamp on");
    Sources::SourceDocument& source = sources_->open(path);
    if (page < 1 || size_t(page) > source.pages.size())
        return false;
    QPDF& output = sources_->output;
    QPDFPageObjectHelper& target = *sources_->last_page;
    QPDFObjectHandle form = output.copyForeignObject(source.pages[size_t(page) - 1].getFormXObjectForPage());
    const QPDFObjectHandle::Rectangle own = form.getDict().getKey("/BBox").getArrayAsRectangle();
    const double own_width = own.urx - own.llx;
    const double scale = width_mm > 0 && own_width > 0 ? width_mm * POINTS_PER_MM / own_width : 1.0;
    const QPDFObjectHandle::Rectangle box = target.getMediaBox().getArrayAsRectangle();
    const double left = box.llx + x_mm * POINTS_PER_MM;
    const double top = box.ury - y_mm * POINTS_PER_MM;
    const QPDFObjectHandle::Rectangle placed(left, top - (own.ury - own.lly) * scale, left + own_width * scale, top);

    QPDFObjectHandle page_object = target.getObjectHandle();
    QPDFObjectHandle resources = page_object.getKey("/Resources");
    // Resources may be shared with other pages: the stamped page gets its own.
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    page_object.replaceKey("/Resources", resources);
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    resources.replaceKey("/XObject",
                         xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary());
    const std::string name = resources.getUniqueResourceName("/Stamp", sources_->resource_suffix);
    resources.getKey("/XObject").replaceKey(name, form);
    // The page's own drawing keeps its graphics state to itself before anything goes over it.
    if (!std::exchange(sources_->last_page_wrapped, true)) {
        target.addPageContents(output.newStream("q\n"), true);
        target.addPageContents(output.newStream("\nQ\n"), false);
    }
    target.addPageContents(output.newStream(target.placeFormXObject(form, name, placed, true, true, true)), false);
    return true;
}

int PdfPageComposer::page_count() const { return sources_->page_count; }

void PdfPageComposer::write(const QString& path)
{
    const QByteArray bytes = written(sources_->output);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}
