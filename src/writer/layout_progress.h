// Where Qt's layout of a document stands. After a document takes a new text, Qt lays it out in
// steps between events, announcing each step as a new document size; asking the document for its
// size finishes the layout at once, which for a long scene holds the GUI thread for a tenth of a
// second and more.
#pragma once

#include <QtGlobal>

class QTextDocument;

// Documents up to this many characters are laid out at once when their height is asked for: a few
// milliseconds, and their height is then exact at once.
inline constexpr int EAGER_LAYOUT_MAX_CHARACTERS = 50'000;

// Whether every paragraph is laid out. Qt lays a document out from the top, so its last
// paragraph is the last to be done.
bool layout_finished(const QTextDocument& document);
// The height of the document as far as it is laid out: all of it once the layout is finished, or
// for a short document, which this finishes.
qreal laid_out_height(const QTextDocument& document);
