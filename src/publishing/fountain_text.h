// The Fountain export of the screenplay: a title page from the Screenplay settings, then each
// scene's stored screenplay text, every paragraph written as the element it is stored as.
#pragma once

#include "model/story_tree.h"
#include "publishing/publisher_settings.h"

// One scene's screenplay HTML (its body) as Fountain lines joined by line feeds; empty for a
// scene without text.
QString _html_to_fountain(const QString& html);

// The whole file: the title page, each body scene of `book` with screenplay text, or "FADE IN:"
// when there is none; one line feed at the end.
QString _build_fountain_text(const Book* book, const ScreenplaySettings& settings);
