// The one rule that names the content PDFs of a designed book run: the chapter renderers write
// files under these names and the book plan looks for them under the same names, so the two can
// never disagree. A name is its parts joined by " - ", the last the side letter, then ".pdf".
#pragma once

#include <QString>

// The two variants of every content PDF: L for a left-hand (verso) page, R for a right-hand
// (recto) page.
enum class PageSide { Left, Right };
enum class MatterPosition { Front, Back };

// A text made safe for a file name: runs of anything but ASCII letters and digits, blanks and
// _-,'.!?()[]& become one space, the result trimmed; "Untitled" when nothing is left.
QString _designed_safe_filename_part(const QString& text);

// `act_index` and `chapter_index` count from 0; they name an act or chapter that has no name.
QString _designed_pdf_filename(const QString& book_name, const QString& act_name, int act_index,
                               const QString& chapter_name, int chapter_index, PageSide side);
// The whole body in one flow, when chapters do not break pages.
QString _designed_flow_pdf_filename(const QString& book_name, PageSide side);
QString _designed_paratext_pdf_filename(const QString& book_name, MatterPosition position, PageSide side);
QString _designed_only_frames_filename(const QString& book_name, const QString& item_name, const QString& item_id,
                                       PageSide side);
