// The structure of a Word document by rules the writer sets: act and chapter dividers found by
// heading style level, by a text marker, or by the look of chapter headings, with the text
// after each chapter divider cut into scenes by word count.
#pragma once

#include "interchange/word_structure.h"

enum class DividerMethod { None, HeadingLevel, TextMarker, SmartAutoDetect };

// "None (Single Act)", "Heading Level", "Text Marker", "Smart Auto-Detect".
QString divider_method_name(DividerMethod method);

struct DividerRule {
    DividerMethod method = DividerMethod::None;
    int heading_level = 1;  // 1 to 9
    QString marker;
};

struct ManualRules {
    DividerRule act{DividerMethod::None, 1, QStringLiteral("###")};
    DividerRule chapter{DividerMethod::HeadingLevel, 2, QStringLiteral("#")};
};

// Whether a paragraph looks like a chapter or part heading to the automatic rule: a heading word
// and a number or name ("Chapter 12", "Part One"), a short line about a chapter that stands out,
// a numbered title ("12. The Harbour"), or a line in capitals standing alone.
bool is_automatic_divider(const WordParagraphs& paragraphs, qsizetype index);

// Text before the first divider opens the book's first scene; what stands between an act divider
// and the next divider becomes the act's summary.
WordStructure detect_structure_manual(const WordParagraphs& paragraphs, const ManualRules& rules, SceneLimits limits,
                                      const ImportLog& log);
