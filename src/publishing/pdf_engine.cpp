#include "publishing/pdf_engine.h"

#include "model/asset_folders.h"
#include "platform/guarded.h"
#include "publishing/pdf_pages.h"
#include "publishing/style_values.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcPdfEngine, "publishing.pdf_engine")

namespace {

// Debian's own interpreter, which has Debian's WeasyPrint; not whatever comes first on PATH.
const QString SYSTEM_PYTHON = QStringLiteral("/usr/bin/python3");
// Under the shipped resource folder only: the data folder's files are the user's, and a
// program is never run from there.
const QString RENDER_WORKER_SCRIPT = QStringLiteral("pdf_engine/render_worker.py");

const QString DEFAULT_PAGE_CSS = QStringLiteral("A4");
const QString MILLIMETRE_PREFIX = QStringLiteral("mm:");

const QHash<QString, QString> NAMED_PAGE_SIZES{
    {"A4", "A4"},         {"A5", "A5"},       {"A3", "A3"},
    {"Letter", "Letter"}, {"Legal", "Legal"}, {"Tabloid", "Ledger"},  // "Tabloid" is no CSS size name
    {"6x9", "6in 9in"},
};

std::optional<double> positive_length(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// "mm:129x198" -> "129.0mm 198.0mm".
QString millimetre_page_css(const QString& token)
{
    const QString size = token.mid(MILLIMETRE_PREFIX.size());
    const qsizetype cross = size.indexOf('x');
    const auto width = cross < 0 ? std::nullopt : positive_length(size.left(cross));
    const auto height = cross < 0 ? std::nullopt : positive_length(size.mid(cross + 1));
    if (!width || !height) {
        qCWarning(lcPdfEngine).noquote() << QStringLiteral("Malformed page size '%1'; using A4").arg(token);
        return DEFAULT_PAGE_CSS;
    }
    return decimal_text(*width) + QStringLiteral("mm ") + decimal_text(*height) + QStringLiteral("mm");
}

// The folders whose files the studio's own HTML points at: the shipped resources, and the fonts
// and insert pictures of every asset folder. Anything else a document names is refused.
QStringList render_file_folders()
{
    QStringList folders{_resource_dir()};
    for (const QString& root : asset_roots())
        for (const char* sub : {"fonts", "inserts"})
            folders.append(QDir(root).filePath(QLatin1String(sub)));
    return folders;
}

}  // namespace

QString page_size_to_css(const QString& token)
{
    if (token.isEmpty())
        return DEFAULT_PAGE_CSS;
    if (token.startsWith(MILLIMETRE_PREFIX))
        return millimetre_page_css(token);
    const auto named = NAMED_PAGE_SIZES.constFind(token);
    if (named != NAMED_PAGE_SIZES.cend())
        return named.value();
    qCWarning(lcPdfEngine).noquote() << QStringLiteral("Unknown page size '%1'; using A4").arg(token);
    return DEFAULT_PAGE_CSS;
}

QString millimetre_page_size_token(double width_mm, double height_mm)
{
    return MILLIMETRE_PREFIX + decimal_text(width_mm) + u'x' + decimal_text(height_mm);
}

RenderReply render_html_document(const QString& html, const QString& page_size, const QStringList& file_folders)
{
    RenderRequest request{html, QString(), render_file_folders() + file_folders};
    // Pins the size only: the margins each mode writes into its own @page rule survive.
    if (!page_size.isEmpty())
        request.stylesheet = QStringLiteral("@page { size: %1 !important; }").arg(page_size_to_css(page_size));
    return pdf_renderer().render(request);
}

RenderedPdf html_to_pdf(const QString& html, const QString& page_size, const PdfOptions& options)
{
    RenderReply reply = render_html_document(html, page_size, options.file_folders);
    // Layout always covers the whole document: page counts and cross-references span it.
    const QByteArray body = pdf_first_pages(reply.pdf, options.max_pages);
    if (options.cover_pdf_bytes.isEmpty())
        return {body, std::move(reply.refused_addresses)};
    try {
        return {pdf_with_front_pages(options.cover_pdf_bytes, body), std::move(reply.refused_addresses)};
    } catch (const std::exception& e) {
        // A cover that fails never costs the user the document.
        qCWarning(lcPdfEngine) << "cover PDF merge failed; returning body only:" << e.what();
        return {body, std::move(reply.refused_addresses)};
    }
}

QByteArray html_to_pdf_bytes(const QString& html, const QString& page_size, const PdfOptions& options)
{
    return html_to_pdf(html, page_size, options).pdf;
}

void preload()
{
    guarded(lcPdfEngine(), "PDF engine preload failed:", [] { pdf_renderer().start(); });
}

RendererWorker& pdf_renderer()
{
    static RendererWorker& renderer = []() -> RendererWorker& {
        static RendererWorker worker(SYSTEM_PYTHON, {QStringLiteral("-I"),  // Debian's modules only
                                                     QDir(_resource_dir()).filePath(RENDER_WORKER_SCRIPT)});
        // The worker's thread must end while Qt is still up, not among the static destructors.
        qAddPostRoutine([] { worker.stop(); });
        return worker;
    }();
    return renderer;
}
