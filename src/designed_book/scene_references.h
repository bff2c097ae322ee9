// The references a writer types into scene text for the designed book: "[page:Name]" puts a
// designer page at that point of the book (the name may be qualified, "content/page"), and is
// never printed itself.
#pragma once

#include <QRegularExpression>

// Any case of "page"; the first group is the name.
inline const QRegularExpression PAGE_REFERENCE(QStringLiteral(R"(\[page:([^\]]*)\])"),
                                               QRegularExpression::CaseInsensitiveOption);
