// The cover and the text title page that open a published document.
#pragma once

#include "publishing/publisher_settings.h"

#include <QString>

// A cover reference that names a page drawn in the Designer: the prefix, the content's id, "/"
// and the page's name.
inline const QString DESIGNER_COVER_PREFIX = QStringLiteral("designer://");

struct CoverFragment {
    QString html;                    // a cover that fills the first page; empty for none
    QString pending_designer_cover;  // "designer://<content id>/<page>": painted into a PDF of its own
    QString problem;                 // why a chosen image cover was left out, for the writer
};

// An image cover inline, as a "data:" address; `problem` says why there is none.
struct CoverImage {
    QString data_uri;
    QString problem;
};

// The cover of a mode's `cover_path`: empty, a designer page reference or an image file. The
// image fills the page inside the margins, `page_area_height_mm` high (the renderer takes no
// viewport units), so the document's own first page follows it.
CoverFragment _cover_page_html(const QString& reference, double page_area_height_mm);

// The image file of a cover, read and encoded; its type comes from the file's extension.
CoverImage _resolve_cover_to_data_uri(const QString& path);

// The text title page: title, subtitle and author on a page of their own, `page_area_height_mm`
// high. Titled with the book's name when no title is given; empty when the page is off or has
// nothing to print.
QString _text_title_page_html(const TextTitlePageSettings& page, const QString& fallback_book_name,
                              double page_area_height_mm);
