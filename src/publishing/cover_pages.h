// The cover and the text title page that open a published document.
#pragma once

#include "platform/json.h"

#include <QString>

// A cover reference that names a page drawn in the Designer: the prefix, the content's id, "/"
// and the page's name.
inline const QString DESIGNER_COVER_PREFIX = QStringLiteral("designer://");

struct CoverFragment {
    QString html;                    // a cover that fills the first page; empty for none
    QString pending_designer_cover;  // "designer://<content id>/<page>": painted into a PDF of its own
};

// The cover of a mode's `cover_path`: empty, a designer page reference or an image file.
CoverFragment _cover_page_html(const QString& reference);

// The text title page of a mode's settings record (its `text_title_` keys), titled with the
// book's name when no title is given; empty when the page is off.
QString _text_title_page_html(const ordered_json& mode_record, const QString& fallback_book_name);
