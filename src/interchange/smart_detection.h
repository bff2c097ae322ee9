// The structure of a Word document read from its formatting: the look of its body text, the
// short paragraphs that look otherwise (headings), their families by look, and what each family
// is (acts, chapters or scene breaks) by the words its members use or by how far apart they
// stand; then the book's acts, chapters and scenes from those headings. What stands between an
// act's heading and its first chapter becomes the act's summary.
#pragma once

#include "interchange/word_structure.h"

// No value when the document has no body text to compare headings with (no paragraph of ten
// words or more); the caller then detects by rules instead.
std::optional<WordStructure> detect_structure_smart(const WordParagraphs& paragraphs, SceneLimits limits,
                                                    const ImportLog& log);
