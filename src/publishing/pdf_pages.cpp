#include "publishing/pdf_pages.h"

// The qpdf 11 interface only, without its old smart-pointer compatibility layer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <ranges>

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
