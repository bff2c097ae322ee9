// The "Human Authorship Certificate" page a published document may end with: a heading, an
// explanation, the certificate's QR code and a closing paragraph with the maker's logo.
#pragma once

#include "publishing/certificate_content.h"

#include <QString>

inline constexpr int CERTIFICATE_QR_SIZE_PX = 250;  // the printed code, in CSS pixels
extern const QString CERTIFICATE_HEADING_TEXT;
extern const QString CERTIFICATE_EXPLANATION_HTML;
extern const QString CERTIFICATE_EXTRA_PARAGRAPH_HTML;

struct CertificateRequest {
    QString mode;  // "ebook", "styled_book" or "screenplay"
    QString author;
    QString heading_tag = QStringLiteral("h1");
    QString heading_style;  // inline CSS of the heading
    bool book = true;       // a book rather than a script
    QString scope_class;    // the wrapper's class, when the document scopes its CSS
    QString content_scope;  // the class of typed content inside it
};

struct CertificatePage {
    QString html;     // empty when no page is printed
    QString problem;  // why a page that was asked for could not be made, for the writer
};

// The page for the book `title`, read from `source`. No source, author or title gives no page and
// no problem: there is nothing to certify. A tarnished project, a record that cannot be sealed or
// a code that cannot hold it gives no page and says why.
CertificatePage certificate_section_html(const CertificateSource* source, const QString& title,
                                         const CertificateRequest& request,
                                         QRandomGenerator& random = *QRandomGenerator::global());

// The code as a PNG "data:" address; throws as generate_certificate_qr_image does.
QString _certificate_qr_data_uri(const CertificateSource& source, const QString& author, const QString& title,
                                 bool book, QRandomGenerator& random);

// `fragment` with each picture whose source is a path in the asset folders inlined as a "data:"
// address, so the renderer needs no file; other sources, and files that cannot be read, stay.
QString _certificate_inline_html_assets(const QString& fragment);
