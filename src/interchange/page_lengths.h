// Page lengths as Final Draft files write them: whole pages and eighths of a page.
#pragma once

#include <QString>

// "2", "5/8" or "1 3/8"; "0" for no length.
QString eighths_text(int eighths);

// A length as files hold it: a whole number ("2"), a decimal ("0.500"), a fraction ("5/8") or a
// whole number and a fraction separated by a blank ("1 3/8"); 0 for empty or unreadable text.
double read_page_length(const QString& text);
