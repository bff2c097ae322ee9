// Typed paragraphs to the stored screenplay text of a scene and back, on the grid of given
// metrics. Importers write scenes with the first, exporters and publishing read them with the second.
#pragma once

#include "interchange/screenplay_metrics.h"
#include "interchange/screenplay_para.h"

// One HTML document in the form Qt's rich-text writer gives, one paragraph per element line, each
// carrying its element.
QString paras_to_screenplay_html(const QList<Para>& paras, const ScreenplayMetrics& metrics);

enum class BlankParagraphs { Skipped, Kept };

// The paragraphs of stored screenplay text, each typed by the element it carries, else by its
// text and margins; blank or empty text gives none. Blank paragraphs are left out, or kept
// without runs, typed by the element they carry (Action when none).
QList<Para> screenplay_html_to_paras(const QString& html, const ScreenplayMetrics& metrics,
                                     BlankParagraphs blanks = BlankParagraphs::Skipped);
