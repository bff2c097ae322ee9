// The writing certificate that a published document may end with.
#pragma once

#include <QString>

class Project;

struct CertificateRequest {
    QString mode;  // "ebook", "styled_book" or "screenplay"
    QString author;
    QString heading_tag = QStringLiteral("h1");
    QString heading_style;  // inline CSS of the heading
    bool book = true;       // a book rather than a script
    QString scope_class;    // the wrapper's class, when the document scopes its CSS
    QString content_scope;  // the class of typed content inside it
};

// The certificate section of the project; empty when there is none to print.
QString certificate_section_html(const Project& project, const CertificateRequest& request);
