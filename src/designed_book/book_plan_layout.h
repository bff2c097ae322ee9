// The second half of the book plan: the layout pass puts the tokens on verso and recto pages,
// inserting blank pages where a template can only sit on the other side; then the rows are
// validated, numbered and written as "book_plan.csv", which the book assembly reads back.
#pragma once

#include "designed_book/book_plan_design.h"

#include <QList>
#include <QString>
#include <QStringList>

// One physical page, as the CSV file holds it.
struct Row {
    QString page_number;
    QString verso_recto;  // "verso" or "recto"
    QString outliner_id;
    QString content_file_name;
    QString content_file_page;  // from 1; empty without a file
    QString designer_content_item;
    QString designer_layout;
    QString designer_page_name;
    bool is_master_first = false;  // not written: the first page of the master's text
};

inline const QString TRUE_BLANK_PAGE_NAME = QStringLiteral("[True Blank]");

// What blank pages are made of: the first content item of the book whose layout has a "Blank"
// page, and that layout's "Blank" slots. Without an item, blanks are true blanks.
struct BlankTemplate {
    const ContentItem* item = nullptr;
    const LayoutDef* layout = nullptr;
    QList<Slot> page_slots;
};

class Layouter {
public:
    Layouter(QList<Token> tokens, BlankTemplate blank, QString book_id, const PlanSettings& settings);

    // Fills `rows`: the first a recto, the sides alternating, the last a verso.
    void run();

    QList<Row> rows;

private:
    PageSide next_side() const { return rows.size() % 2 == 0 ? PageSide::Right : PageSide::Left; }
    bool goes_after_next_main_page(qsizetype index) const;
    void place(const Token& token);
    void add_blank(const QString& outliner_id);

    QList<Token> tokens_;
    BlankTemplate blank_;
    QString book_id_;
    std::optional<PageSide> chapter_force_side_;
};

// The problems of the rows, each printed to standard error as "[validate] …"; with `strict` and
// any problem, throws std::runtime_error "Validation failed:" with one indented line a problem.
QStringList validate(const QList<Row>& rows, bool strict);

// Sets every row's `page_number` by "Page Count" and "Page Count Offset".
void assign_page_numbers(QList<Row>& rows, const PlanSettings& settings);

// The header row and one record a row, UTF-8 with CR LF line ends, written whole or not at all.
void write_csv(const QList<Row>& rows, const QString& path);
// The rows of a file write_csv wrote (or a spreadsheet saved again, byte-order mark and all);
// columns are found by their header, a missing column reads as empty. Throws when the file
// cannot be read.
QList<Row> read_csv(const QString& path);
