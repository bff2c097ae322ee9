// What the dynamic texts of a designed book say. The book prints a subset of the designer's codes:
// names, numbers and summaries, with the page number the page plan gives the page instead of the
// designer's estimate; named codes look an outline object up by name; hide markers blank a text on
// the first or last page of a book, act, chapter or scene. Pure functions over the staged project.
#pragma once

#include "designer/dynamic_text_codes.h"
#include "platform/json.h"

#include <QHash>
#include <QString>

#include <functional>

// The outline of a project dictionary: its books, acts, chapters and scenes with the keys the codes
// read. Made from the staged project, its positions count published material only.
OutlineRecord book_outline_of(const ordered_json& project);

// Plain code text, brackets included and case-sensitive -> its value: the 57 codes a book prints.
const QHash<QString, DynamicCode>& book_dynamic_codes();

// What the codes read for the outline object with `outline_id` on page `page_number`. An id that
// is not in the outline gives empty names and numbers 0; the page codes print nothing for a page
// number of 0 or less.
DynamicTextContext _build_current_item(const OutlineRecord& outline, const QString& outline_id, int page_number);

// Whether the hide marker with this word (as written, any case) fires on the page being printed.
using HideCondition = std::function<bool(const QString& word)>;

// The template as printed: empty when one of its hide markers ("[hide:chapterstart]" …) fires,
// else without the markers; every code replaced in one pass (a bracketed text that is no code
// disappears); numeric character references turned into their characters.
QString _resolve_template(const QString& templ, const OutlineRecord& outline, const DynamicTextContext& context,
                          const HideCondition& hides);
