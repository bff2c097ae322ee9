// The overlay that prints a page's or frame's dynamic texts: a transparent one-page PDF the
// assembly stamps over the page it belongs to.
#pragma once

#include "designed_book/book_text_placements.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

// What a template prints on the page being drawn: rich text, or empty text for nothing.
using TemplateResolver = std::function<QString(const QString& templ)>;

// Draws the placements, lowest z value first, into a PDF of `page_mm` at `path`. Texts that
// resolve to nothing but white space are left out; when that leaves nothing, no file is written.
// Whether anything was drawn. Throws when the file cannot be written.
bool _generate_dti_overlay(const QString& path, QSizeF page_mm, const QList<DtiPlacement>& placements,
                           const TemplateResolver& resolve);
