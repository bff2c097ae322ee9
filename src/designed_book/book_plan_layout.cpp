/*
 * Lays tokens out as physical pages and carries the resulting rows to and from a CSV file. The
 * layouter keeps no separate record of sides: the side of the next page follows from how many rows
 * exist, so each appended row, blank or not, flips it. The finished rows can be checked, numbered
 * and written. Numbering has to come before writing, because the mark for the first page of the
 * master's text lives only in memory and does not pass through the file.
 */
#include "designed_book/book_plan_layout.h"

#include "platform/csv.h"
#include "platform/file_limits.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

// The order here is shared by position with fields_of and row_of, so a column added, moved or
// dropped has to change in all three.
const QStringList CSV_COLUMNS{QStringLiteral("page_number"),       QStringLiteral("verso_recto"),
                              QStringLiteral("outliner_id"),       QStringLiteral("content_file_name"),
                              QStringLiteral("content_file_page"), QStringLiteral("designer_content_item"),
                              QStringLiteral("designer_layout"),   QStringLiteral("designer_page_name")};

// A plan holds one short row a page; this is far beyond any book.
constexpr qint64 MAX_PLAN_FILE_BYTES = 64'000'000;

QString side_name(PageSide side) { return side == PageSide::Left ? QStringLiteral("verso") : QStringLiteral("recto"); }

QStringList fields_of(const Row& row)
{
    return {row.page_number,       row.verso_recto,           row.outliner_id,     row.content_file_name,
            row.content_file_page, row.designer_content_item, row.designer_layout, row.designer_page_name};
}

// `column_at` holds, for each entry of CSV_COLUMNS, its position in the file's header, or -1. A
// missing column and a record too short to reach it both read as an empty string.
Row row_of(const QStringList& fields, const QList<qsizetype>& column_at)
{
    const auto field = [&](int column) {
        const qsizetype at = column_at[column];
        return at >= 0 && at < fields.size() ? fields[at] : QString();
    };
    return Row{field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7)};
}

}  // namespace

Layouter::Layouter(QList<Token> tokens, BlankTemplate blank, QString book_id, const PlanSettings& settings)
    : tokens_(std::move(tokens)), blank_(std::move(blank)), book_id_(std::move(book_id)),
      chapter_force_side_(settings.chapter_force_side)
{
}

void Layouter::run()
{
    rows.clear();
    for (qsizetype i = 0; i < tokens_.size(); ++i) {
        // After a swap both tokens are placed, so `i` moves on twice, here and in the loop header.
        if (goes_after_next_main_page(i)) {
            place(tokens_[i + 1]);
            place(tokens_[i]);
            ++i;
            continue;
        }
        place(tokens_[i]);
    }
    // An odd number of rows ends on a recto; one more blank, under the book's id, supplies the
    // closing verso.
    if (!rows.isEmpty() && rows.last().verso_recto == side_name(PageSide::Right))
        add_blank(book_id_);
}

// A referenced page that would need a blank before it waits for the main page that follows,
// which then fills the side the blank would have taken; a main page that must open a chapter on
// a forced side keeps its place.
bool Layouter::goes_after_next_main_page(qsizetype index) const
{
    const Token& token = tokens_[index];
    if (token.kind != TokenKind::Referenced || token.page_slots.isEmpty() || index + 1 >= tokens_.size())
        return false;
    const Token& next = tokens_[index + 1];
    if (next.kind != TokenKind::MainPage)
        return false;
    if (chapter_force_side_ && next.is_chapter_first_body_page)
        return false;
    // Only the first slot matters, as it is the one that meets the next free side. With three rows
    // laid, the next side is verso: a recto-only page waits, a main page that can sit there takes
    // the verso, and the referenced page follows on the recto.
    return !token.page_slots.first().offers(next_side());
}

void Layouter::place(const Token& token)
{
    if (chapter_force_side_ && token.is_chapter_first_body_page && next_side() != *chapter_force_side_)
        add_blank(token.outliner_id);
    const bool has_files = !token.pdf_left.isEmpty() || !token.pdf_right.isEmpty();
    for (qsizetype k = 0; k < token.page_slots.size(); ++k) {
        const Slot& slot = token.page_slots[k];
        if (!slot.offers(next_side()))
            add_blank(token.outliner_id);
        // Read again rather than kept from the test above, since a blank just added has flipped
        // the side.
        const PageSide side = next_side();
        Row row;
        row.verso_recto = side_name(side);
        row.outliner_id = token.outliner_id.isEmpty() ? book_id_ : token.outliner_id;
        if (has_files) {
            row.content_file_name = side == PageSide::Left ? token.pdf_left : token.pdf_right;
            // Counts the token's own pages, not rows, so a blank in between uses up no file page:
            // a start of 5 gives 5, 6, 7 for `k` of 0, 1, 2.
            row.content_file_page = QString::number(token.file_page_start + k);
        }
        row.designer_content_item = token.content_item ? token.content_item->name : QString();
        row.designer_layout = token.layout ? token.layout->name : QString();
        row.designer_page_name = slot.page_on(side)->name;
        row.is_master_first = token.is_master_first && k == 0;
        rows.append(row);
    }
}

void Layouter::add_blank(const QString& outliner_id)
{
    const PageSide side = next_side();
    Row row;
    row.verso_recto = side_name(side);
    row.outliner_id = outliner_id.isEmpty() ? book_id_ : outliner_id;
    row.designer_page_name = TRUE_BLANK_PAGE_NAME;
    // The first blank slot that can sit on this side gives the row its names; without one the row
    // stays a true blank with no content item or layout.
    if (blank_.item && blank_.layout) {
        for (const Slot& slot : blank_.page_slots) {
            if (!slot.offers(side))
                continue;
            row.designer_content_item = blank_.item->name;
            row.designer_layout = blank_.layout->name;
            row.designer_page_name = slot.page_on(side)->name;
            break;
        }
    }
    rows.append(row);
}

QStringList validate(const QList<Row>& rows, bool strict)
{
    QStringList problems;
    int master_first_rows = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString expected = side_name(i % 2 == 0 ? PageSide::Right : PageSide::Left);
        if (rows[i].verso_recto != expected)
            problems.append(QStringLiteral("row %1: expected %2, got '%3'").arg(i).arg(expected, rows[i].verso_recto));
        if (rows[i].is_master_first)
            ++master_first_rows;
    }
    if (!rows.isEmpty() && rows.last().verso_recto != side_name(PageSide::Left))
        problems.append(QStringLiteral("book does not end on a verso page"));
    if (rows.size() % 2 != 0)
        problems.append(QStringLiteral("total pages (%1) is odd; should be even").arg(rows.size()));
    if (master_first_rows != 1)
        problems.append(QStringLiteral("expected exactly one master-first row, found %1").arg(master_first_rows));
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].designer_page_name.isEmpty())
            problems.append(QStringLiteral("row %1: empty designer_page_name").arg(i));

    // In strict mode the throw comes before the printing below, so the problems then reach the
    // caller only through the exception's text.
    if (strict && !problems.isEmpty())
        throw std::runtime_error(
            (QStringLiteral("Validation failed:\n  ") + problems.join(QStringLiteral("\n  "))).toStdString());
    for (const QString& problem : problems)
        print_plan_notice(QStringLiteral("[validate] ") + problem);
    return problems;
}

void assign_page_numbers(QList<Row>& rows, const PlanSettings& settings)
{
    const int offset = settings.page_count_offset;
    if (settings.page_count.trimmed().compare(QLatin1String("Master"), Qt::CaseInsensitive) != 0) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i].page_number = QString::number(i + 1 + offset);
        return;
    }
    qsizetype master = 0;  // the first row stands in when no row is marked
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].is_master_first) {
            master = i;
            break;
        }
    }
    // With the master at row 4 and an offset of 0, rows 0 to 3 get "0", row 4 gets "1" and row 5
    // "2". An offset of 10 makes row 4 "11" but leaves the rows before it at "0".
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].page_number = i < master ? QStringLiteral("0") : QString::number(i - master + 1 + offset);
}

void write_csv(const QList<Row>& rows, const QString& path)
{
    const QString line_end = QStringLiteral("\r\n");
    QString text = csv_record(CSV_COLUMNS) + line_end;
    for (const Row& row : rows)
        text += csv_record(fields_of(row)) + line_end;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or write leaves an earlier plan as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}

QList<Row> read_csv(const QString& path)
{
    const QList<QStringList> records =
        parse_csv(QString::fromUtf8(read_file_capped(path, MAX_PLAN_FILE_BYTES, QStringLiteral("The book plan"))));
    QList<Row> rows;
    if (records.isEmpty())
        return rows;
    QList<qsizetype> column_at;
    for (const QString& column : CSV_COLUMNS)
        column_at.append(records.first().indexOf(column));
    for (qsizetype i = 1; i < records.size(); ++i)
        rows.append(row_of(records[i], column_at));
    return rows;
}
