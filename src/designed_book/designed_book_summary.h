// The Publisher's summary of a Designed Book run, shown in place of a page preview: the book and
// master page found in the saved project, the typography, the frames by trigger, the other
// layouts, the only-frames pages and the chosen settings, as rich text for a label.
#pragma once

#include "platform/json.h"

#include <QString>

// The summary of the instructions built from the saved project (`master`; empty when there are
// none yet, which gives the steps to get there) and the form's settings, in `font_family` (a CSS
// font-family value).
QString _build_designed_book_summary_html(const ordered_json& master, const ordered_json& user_settings,
                                          const QString& font_family);

// A letter of a drop-cap design, `size` pixels square, in `colour`; the letter in bold serif when
// the design has no picture of it.
QString _build_drop_cap_svg_html(QChar letter, const QString& design, int size, const QString& colour);

// The CSS font-family of an interface font family: quoted, with its generic family after it;
// "sans-serif" alone without one.
QString _designed_book_ui_font_family(const QString& family);

// A length in millimetres shown in the page's unit ("0.50 in", "36.0 pt", "96 px", "12.7 mm");
// "—" for anything that is not a number.
QString summary_length(const ordered_json& mm, const QString& unit);
