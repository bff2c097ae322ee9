// Fountain's emphasis marks read into styled runs: *italic*, **bold**, ***bold italic*** and
// _underline_, each opened and closed on one line; "\*" and "\_" are the marks themselves, and so
// are "\#", "\=" and "\~", which keep a line of speech from reading as a section, a synopsis or a
// lyric. A mark without its partner on the line is text, so "2 * 3" stays as written.
#pragma once

#include "interchange/screenplay_para.h"

// The runs of `text`, which may span lines; adjacent runs of one style are joined.
QList<Run> fountain_runs(const QString& text);
