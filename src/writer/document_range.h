// A stretch of a document as a document of its own, for storing the two halves of a scene that is
// cut in two in the same stored form as the whole.
#pragma once

#include <memory>

class QTextDocument;

// A copy of `document` holding only the text from `from` to `to` (document positions, clamped);
// the paragraph that the stretch starts inside keeps its own paragraph format.
std::unique_ptr<QTextDocument> document_range(const QTextDocument& document, int from, int to);
