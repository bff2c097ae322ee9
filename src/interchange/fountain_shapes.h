// How our Fountain reader takes a line by its shape alone. The reader classifies lines with
// these, and the writer asks the same questions, so that it marks exactly the lines that would
// otherwise come back as another element.
#pragma once

#include <QString>

// Whether a letter of any script is in lower case: a line in capitals holds none.
bool fountain_has_lower_case(const QString& text);

// INT., EXT., INT./EXT. in any case, or INT/EXT, I/E or EST followed by a full stop or a blank.
bool fountain_reads_as_scene_heading(const QString& trimmed);

// The standard transitions in any case; any other line ending in "TO:" only in capitals.
bool fountain_reads_as_transition(const QString& trimmed);

// Centred text, "> THE END <".
bool fountain_reads_as_centred(const QString& trimmed);

// Sections ("#"), synopses ("=") and page breaks ("===") organise the file and are never printed.
bool fountain_is_unprinted(const QString& trimmed);

// ".OPENING TITLES" forces a heading; an ellipsis opens a sentence, not a heading.
bool fountain_is_forced_heading(const QString& trimmed);

// A name in capitals of any script, with an optional dual-dialogue caret and extensions in
// parentheses: a line such as this ends an action when a line of text follows it.
bool fountain_has_cue_characters(const QString& trimmed);

// The same, but not a camera direction in capitals ("CLOSE UP ON JOHN"): a cue when it stands
// after a blank line and a line of text follows it; "@" aside.
bool fountain_reads_as_cue(const QString& trimmed);

// The cue as printed: the dual-dialogue caret removed.
QString fountain_cue_text(const QString& trimmed);

bool fountain_is_wrapped_in_parentheses(const QString& trimmed);

// A line that starts with a tab or four blanks starts an indented speech.
bool fountain_starts_indented(const QString& line);

// A line of exactly two blanks: an empty line kept inside an element, not a gap between elements.
bool fountain_is_kept_empty_line(const QString& line);
