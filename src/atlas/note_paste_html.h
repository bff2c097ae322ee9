// A note's HTML reduced to the few plain tags the page designer takes when it pastes a note from
// the sources clipboard.
#pragma once

#include <QString>

QString _sanitize_note_html_for_paste(const QString& html);
