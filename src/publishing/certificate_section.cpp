/*
 * Builds the HTML of the certificate page as one string that carries its pictures inside it.
 * certificate_section_html checks the request, has the QR code made, and only then puts together
 * heading, explanation, code and closing paragraph, so a code that fails gives a reason instead of
 * a partial page. The fixed texts pass through _certificate_inline_html_assets, which replaces
 * relative picture paths by "data:" values. Those values sit in one table shared between threads,
 * and inlined_mutex must be held whenever it is touched.
 */
#include "publishing/certificate_section.h"

#include "model/asset_folders.h"
#include "platform/html_escape.h"
#include "publishing/certificate_code.h"
#include "publishing/picture_data_uri.h"
#include "publishing/publisher_log.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

const QString CERTIFICATE_HEADING_TEXT = QStringLiteral("Human Authorship Certificate");
const QString CERTIFICATE_EXPLANATION_HTML = QStringLiteral(
    "<p>This certificate is a cryptographic attestation that the work in this document was written by a human "
    "author using <strong>Torvel</strong>, a desktop writing application that records writing-session telemetry as "
    "the manuscript is being composed. The QR code below encodes a tamper-evident summary of that telemetry, "
    "including a small randomised sample of sentences from this manuscript, and is signed against the project's "
    "internal integrity record.</p>");
// The picture's path has to stay relative: _certificate_inline_html_assets resolves it in the
// asset folders, while one beginning with "/" would be left as written.
const QString CERTIFICATE_EXTRA_PARAGRAPH_HTML = QStringLiteral(
    "<p>Scanning the QR code opens the <strong>Torvel</strong> web site, which decrypts the payload server-side and "
    "displays the verification result. A valid certificate indicates the manuscript exhibits human-authored patterns "
    "of composition rather than the contiguous-paste signature of large-language-model output. The certificate is "
    "meaningful for this manuscript only; copying the QR to another work does not transfer the attestation.</p>"
    "<div style=\"text-align: center; margin-top: 24px;\">"
    "<img src=\"qr_page/logo.png\" alt=\"Torvel\" style=\"max-width: 115px; height: auto;\"/></div>");

namespace {

const QString QR_ALT_TEXT = QStringLiteral("Authorship certificate QR code");
// A source that begins with one of these, in upper or lower case, is not inlined. The "/" covers
// absolute paths.
const QStringList KEPT_SOURCE_PREFIXES{QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("data:"),
                                       QStringLiteral("file://"), QStringLiteral("ftp://"),   QStringLiteral("/")};
// Keys are lower case, as inlined_source lowers a suffix before the lookup: "LOGO.PNG" finds
// "image/png".
const QHash<QString, QString> MIME_BY_SUFFIX{
    {QStringLiteral("png"), QStringLiteral("image/png")},   {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
    {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("gif"), QStringLiteral("image/gif")},
    {QStringLiteral("webp"), QStringLiteral("image/webp")}, {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
    {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
};

// Documents are built on pool threads, several at once: the inlined pictures are shared.
QMutex inlined_mutex;
// An entry lasts as long as the program, so a picture already in the table is not read again. For
// a missing file the value is the source as written.
QHash<QString, QString> inlined_sources;  // absolute path -> the value the fragment gets

bool stays_as_written(const QString& source)
{
    return source.isEmpty()
           || std::any_of(KEPT_SOURCE_PREFIXES.begin(), KEPT_SOURCE_PREFIXES.end(),
                          [&source](const QString& prefix) { return source.startsWith(prefix, Qt::CaseInsensitive); });
}

QString inlined_source(const QString& source)
{
    const QString path = QFileInfo(resolve_asset(source)).absoluteFilePath();
    // Held to the end, file reading included, so threads that want the same picture at once read
    // it a single time; the others wait and then find the entry.
    QMutexLocker lock(&inlined_mutex);
    if (const auto cached = inlined_sources.constFind(path); cached != inlined_sources.constEnd())
        return *cached;
    if (!QFileInfo::exists(path)) {
        // A broken picture in the PDF, never a failed publish; said once, not on every preview.
        qCWarning(lcPublisher) << "Certificate picture not found:" << path;
        // Remembering the source itself makes the next lookup return above, before the warning.
        inlined_sources.insert(path, source);
        return source;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPublisher) << "Certificate picture could not be read:" << path << file.errorString();
        // Nothing is stored here, unlike for a missing file, so the next document tries to open it
        // again.
        return source;
    }
    const QString mime =
        MIME_BY_SUFFIX.value(QFileInfo(path).suffix().toLower(), QStringLiteral("application/octet-stream"));
    const QString data_uri =
        QStringLiteral("data:%1;base64,%2").arg(mime, QString::fromLatin1(file.readAll().toBase64()));
    inlined_sources.insert(path, data_uri);
    return data_uri;
}

// A heading style may begin with a separator, as it can be appended to other declarations. Where
// it stands alone that is cut off: "; color: red" becomes "color: red", and " ; " becomes empty.
QString without_leading_separators(const QString& style)
{
    qsizetype start = 0;
    while (start < style.size() && (style.at(start) == u';' || style.at(start).isSpace()))
        ++start;
    return style.mid(start);
}

QString heading_html(const CertificateRequest& request)
{
    // Without a content scope the centring and margin come first and the request's style after
    // them, so on a clash the request wins. With a scope only the request's own declarations are
    // written, and if none remain the attribute is dropped.
    const QString style = request.content_scope.isEmpty()
                              ? QStringLiteral("text-align: center; margin-bottom: 24px;") + request.heading_style
                              : without_leading_separators(request.heading_style);
    const QString style_attribute = style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style);
    return QStringLiteral("<%1%2>%3</%1>")
        .arg(request.heading_tag, style_attribute, html_escape(CERTIFICATE_HEADING_TEXT));
}

QString code_block_html(const QString& data_uri)
{
    // The third place stands twice, so a size of 250 gives both width and height. The two
    // image-rendering values ask the renderer for hard edges when it scales the code.
    return QStringLiteral(
               "<div style=\"text-align: center; margin: 36px 0;\"><img src=\"%1\" alt=\"%2\" "
               "style=\"width: %3px; height: %3px; image-rendering: pixelated; image-rendering: crisp-edges; "
               "object-fit: contain;\"/></div>")
        .arg(data_uri, QR_ALT_TEXT)
        .arg(CERTIFICATE_QR_SIZE_PX);
}

QString scoped(const QString& fragment, const QString& scope)
{
    if (scope.isEmpty() || fragment.isEmpty())
        return fragment;
    return QStringLiteral("<div class=\"%1\">%2</div>").arg(scope, fragment);
}

QString left_out(const QString& reason) { return QObject::tr("The certificate page was left out: %1").arg(reason); }

}  // namespace

QString _certificate_qr_data_uri(const CertificateSource& source, const QString& author, const QString& title,
                                 bool book, QRandomGenerator& random)
{
    const QString head = certificate_head(book, author, title);
    return png_data_uri(generate_certificate_qr_image(head, &source, book, random).image);
}

QString _certificate_inline_html_assets(const QString& fragment)
{
    if (!fragment.contains(QLatin1StringView("<img"), Qt::CaseInsensitive))
        return fragment;
    // Group 3 is the text between the quotes. The closing mark must be the same as the opening
    // one, so the other kind may occur inside.
    static const QRegularExpression IMG_SOURCE(QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*)([\"'])(.*?)\\2"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString result;
    // How far `fragment` has been taken over into `result`. With a source spanning 10 to 15, the
    // first ten characters are appended, then the new value, and the text from 15 on follows with
    // the next append.
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : IMG_SOURCE.globalMatch(fragment)) {
        const QString source = match.captured(3);
        // `copied` stays where it is, so this picture's text goes over unchanged with the next
        // append.
        if (stays_as_written(source))
            continue;
        result.append(QStringView(fragment).mid(copied, match.capturedStart(3) - copied));
        result += inlined_source(source);
        copied = match.capturedEnd(3);
    }
    result.append(QStringView(fragment).mid(copied));
    return result;
}

CertificatePage certificate_section_html(const CertificateSource* source, const QString& title,
                                         const CertificateRequest& request, QRandomGenerator& random)
{
    if (!source)
        return {};
    const QString author = request.author.trimmed();
    const QString book_title = title.trimmed();
    if (author.isEmpty() || book_title.isEmpty()) {
        qCInfo(lcPublisher) << "No certificate page: it needs both an author and a book name";
        return {};
    }
    QString data_uri;
    try {
        data_uri = _certificate_qr_data_uri(*source, author, book_title, request.book, random);
    } catch (const CertificateRefused& e) {
        qCInfo(lcPublisher) << "No certificate page for a tarnished project:" << e.what();
        return {{},
                left_out(QObject::tr("this project's writing record was altered outside Torvel (%1).")
                             .arg(QString::fromStdString(e.what())))};
    } catch (const CertificateTooLong&) {
        qCWarning(lcPublisher) << "No certificate page: the record does not fit the QR code";
        return {{}, left_out(QObject::tr("its QR code cannot hold this project's certificate."))};
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "No certificate page:" << e.what();
        return {{}, left_out(QString::fromStdString(e.what()))};
    }
    const QString heading = scoped(heading_html(request), request.content_scope);
    const QString explanation =
        scoped(_certificate_inline_html_assets(CERTIFICATE_EXPLANATION_HTML), request.content_scope);
    const QString footer =
        scoped(_certificate_inline_html_assets(CERTIFICATE_EXTRA_PARAGRAPH_HTML), request.content_scope);
    const QString scope_attribute =
        request.scope_class.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(request.scope_class);
    // One call fills all five places in a single pass, so a percent sign and digit inside an
    // inserted style are not taken for a place themselves. The page break makes the certificate
    // start on a new page.
    return {QStringLiteral("<div%1 style=\"page-break-before: always; box-sizing: border-box; padding: 0;\">%2%3%4%5"
                           "</div>")
                .arg(scope_attribute, heading, explanation, code_block_html(data_uri), footer),
            {}};
}
