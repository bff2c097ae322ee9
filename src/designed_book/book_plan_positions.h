// Where the pages of the page plan fall in the story: which page opens or closes a book, act,
// chapter or scene (the hide markers of dynamic texts ask), and on which page the text a frame
// stands for begins (a frame on a contents page prints that page's number, not its own).
#pragma once

#include "designer/outline_record.h"

#include <QHash>
#include <QList>
#include <QString>

class DesignerState;

// What the dynamic texts read of one row of the page plan.
struct BookPlanPage {
    int page_number = 0;  // as printed; 0 for a page before the numbering starts
    QString outliner_id;  // the book, act, chapter or scene the page belongs to
    QString designer_page_name;
};

class BookPlanPositions {
public:
    // `outline` must outlive the positions.
    BookPlanPositions(const OutlineRecord& outline, const DesignerState& design, QList<BookPlanPage> rows);

    const QList<BookPlanPage>& rows() const { return rows_; }

    // Whether the hide marker `word` ("chapterstart", "PartEnd", … "part" and "act" alike) fires on
    // row `current`: the row is the first ("start") or last ("end") body page of the book, act,
    // chapter or scene its outline object lies in, or of all its pages when it has no body page.
    // Unknown words, and objects above the marker's level, never fire.
    bool _hide_condition_fires(const QString& word, int current) const;

    // The page number the frame `frame_name`, standing for the outline object `frame_id`, prints on
    // row `current`: the object's first body page, else that of its first descendant with one,
    // else the first page of a descendant or of the object itself, else the current row's number.
    int _frame_page_number(const QString& frame_name, const QString& frame_id, int current) const;

private:
    // The first and last rows of one outline object, or of a whole subtree: body pages ("main")
    // and pages of any kind; -1 when there is none.
    struct RowSpan {
        int first_main = -1;
        int last_main = -1;
        int first_any = -1;
        int last_any = -1;

        void add(int row, bool main);
        void add(const RowSpan& other);
    };

    const RowSpan& _subtree_span(const OutlineEntry& entry) const;
    int _page_of_current(int current) const;

    const OutlineRecord& outline_;
    QList<BookPlanPage> rows_;
    QHash<QString, RowSpan> spans_by_id_;
    mutable QHash<int, RowSpan> subtree_spans_;  // by outline entry index, as asked
};
