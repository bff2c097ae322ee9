// Character classes as pattern matching reads them without Unicode properties: the hand-written
// scanners that replace a pattern use these to read exactly the same text as it did.
#pragma once

#include <QChar>

// A letter or digit of ASCII, or "_".
inline bool is_ascii_word_character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// A blank, tab, line feed, vertical tab, form feed or carriage return.
inline bool is_ascii_space(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
