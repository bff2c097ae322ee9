#include "publishing/cover_pages.h"

// Covers and text title pages are not drawn yet: every document opens with its own front matter.

CoverFragment _cover_page_html(const QString&) { return {}; }

QString _text_title_page_html(const ordered_json&, const QString&) { return QString(); }
