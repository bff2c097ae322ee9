// The Fountain export of the screenplay: a title page from the Screenplay settings, then each
// scene's stored screenplay text read line by line, each line classified by its shape (scene
// heading, transition, character cue, parenthetical, dialogue, action) and written in Fountain's
// plain-text form.
#pragma once

#include "model/story_tree.h"
#include "publishing/publisher_settings.h"

enum class FountainLineShape { SceneHeading, Transition, CharacterCue, Parenthetical, Other };

// What a trimmed line is by its shape alone, tested in that order.
FountainLineShape _fountain_line_shape(const QString& line);
// A line with a lower-case letter reads as prose, which ends a speech that has begun.
bool _is_action_shaped(const QString& line);

// One scene's screenplay HTML (its body) as Fountain lines joined by line feeds; empty for a
// scene without text.
QString _html_to_fountain(const QString& html);

// The whole file: the title page, each body scene of `book` with screenplay text, or "FADE IN:"
// when there is none; one line feed at the end.
QString _build_fountain_text(const Book* book, const ScreenplaySettings& settings);
