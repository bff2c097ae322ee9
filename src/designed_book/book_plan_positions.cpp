/*
 * Answers, from the rows of the page plan, where outline objects begin and end. The constructor
 * passes over the rows once and keeps, for each outliner id, the first and last row with a body
 * page and with any page. The hide markers merge these spans over a whole subtree and cache the
 * result, while frame numbers search an object and its descendants in outline order. The spans
 * hold indexes into the row list, which stays unchanged after construction, and -1 stands for no
 * row.
 */
#include "designed_book/book_plan_positions.h"

#include "designed_book/designer_state_reader.h"
#include "designer/page_tables.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcBookPlanPositions, "designed_book.plan_positions")

namespace {

struct HideMarker {
    OutlineLevel level;
    bool at_start;
};

std::optional<HideMarker> hide_marker_of(const QString& word)
{
    static const QHash<QString, HideMarker> MARKERS{
        {QStringLiteral("bookstart"), {OutlineLevel::Book, true}},
        {QStringLiteral("bookend"), {OutlineLevel::Book, false}},
        {QStringLiteral("partstart"), {OutlineLevel::Act, true}},
        {QStringLiteral("partend"), {OutlineLevel::Act, false}},
        {QStringLiteral("actstart"), {OutlineLevel::Act, true}},
        {QStringLiteral("actend"), {OutlineLevel::Act, false}},
        {QStringLiteral("chapterstart"), {OutlineLevel::Chapter, true}},
        {QStringLiteral("chapterend"), {OutlineLevel::Chapter, false}},
        {QStringLiteral("scenestart"), {OutlineLevel::Scene, true}},
        {QStringLiteral("sceneend"), {OutlineLevel::Scene, false}},
    };
    const auto found = MARKERS.constFind(word.toLower());
    return found == MARKERS.cend() ? std::nullopt : std::optional<HideMarker>(*found);
}

// The names of the page templates that carry the book's body text. A name shared by several
// pages is the first page's.
QSet<QString> main_page_names(const DesignerState& design)
{
    QSet<QString> seen;
    QSet<QString> main;
    for (const DesignerItemRecord& item : design.items()) {
        if (item.type != QLatin1String("PageItem") || !item.name || seen.contains(*item.name))
            continue;
        // Marked as seen before its type is looked at: when the first page of a name is no body
        // page, a later body page of that name does not make it one.
        seen.insert(*item.name);
        if (PageRecord::from_record(item).page_type == MAIN_CONTENT_PAGE_TYPE)
            main.insert(*item.name);
    }
    return main;
}

}  // namespace

// Rows must come in rising order, as `last_any` and `last_main` are simply overwritten; the
// constructor's loop sees to that. Row 4 as a blank and row 5 as body text give any 4 to 5, main 5
// to 5.
void BookPlanPositions::RowSpan::add(int row, bool main)
{
    if (first_any < 0)
        first_any = row;
    last_any = row;
    if (!main)
        return;
    if (first_main < 0)
        first_main = row;
    last_main = row;
}

void BookPlanPositions::RowSpan::add(const RowSpan& other)
{
    // A plain minimum would let -1 win over a real row, so it is skipped here; for the last rows
    // the maximum already drops it.
    const auto earlier = [](int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); };
    first_main = earlier(first_main, other.first_main);
    first_any = earlier(first_any, other.first_any);
    last_main = std::max(last_main, other.last_main);
    last_any = std::max(last_any, other.last_any);
}

BookPlanPositions::BookPlanPositions(const OutlineRecord& outline, const DesignerState& design,
                                     QList<BookPlanPage> rows)
    : outline_(outline), rows_(std::move(rows))
{
    const QSet<QString> main_pages = main_page_names(design);
    for (int row = 0; row < rows_.size(); ++row) {
        const BookPlanPage& page = rows_[row];
        if (!page.outliner_id.isEmpty())
            spans_by_id_[page.outliner_id].add(row, main_pages.contains(page.designer_page_name));
    }
}

const BookPlanPositions::RowSpan& BookPlanPositions::_subtree_span(const OutlineEntry& entry) const
{
    const int index = outline_.index_of(entry);
    if (const auto known = subtree_spans_.constFind(index); known != subtree_spans_.cend())
        return *known;
    RowSpan span;
    for (int i = index; i < entry.subtree_end; ++i)
        if (const auto rows = spans_by_id_.constFind(outline_.entries[i].id); rows != spans_by_id_.cend())
            span.add(*rows);
    // The reference points into the cache and can be invalidated by a later insert, so callers
    // must finish with it before asking for another span.
    return *subtree_spans_.insert(index, span);
}

int BookPlanPositions::_page_of_current(int current) const
{
    return current >= 0 && current < rows_.size() ? rows_[current].page_number : 0;
}

bool BookPlanPositions::_hide_condition_fires(const QString& word, int current) const
{
    const std::optional<HideMarker> marker = hide_marker_of(word);
    if (!marker || current < 0 || current >= rows_.size())
        return false;
    const OutlineEntry* entry = outline_.find_item_by_id(rows_[current].outliner_id);
    const OutlineEntry* unit = entry ? outline_.ancestor_or_self(*entry, marker->level) : nullptr;
    if (!unit)
        return false;
    const RowSpan& span = _subtree_span(*unit);
    // With pages on rows 10 to 14 and body text on 11 to 13, "chapterstart" fires on row 11 and
    // "chapterend" on row 13; without body text they would fire on 10 and 14.
    const bool by_main = span.first_main >= 0;
    const int deciding =
        marker->at_start ? (by_main ? span.first_main : span.first_any) : (by_main ? span.last_main : span.last_any);
    return deciding == current;
}

int BookPlanPositions::_frame_page_number(const QString& frame_name, const QString& frame_id, int current) const
{
    if (frame_id.isEmpty())
        return _page_of_current(current);
    const auto own = spans_by_id_.constFind(frame_id);
    if (own != spans_by_id_.cend() && own->first_main >= 0)
        return rows_[own->first_main].page_number;
    if (const OutlineEntry* entry = outline_.find_item_by_id(frame_id)) {
        // Kept while looking for a body page further on; it is used only when no descendant has
        // one.
        int first_any = -1;
        for (int i = outline_.index_of(*entry) + 1; i < entry->subtree_end; ++i) {
            const auto rows = spans_by_id_.constFind(outline_.entries[i].id);
            if (rows == spans_by_id_.cend())
                continue;
            if (rows->first_main >= 0)
                return rows_[rows->first_main].page_number;
            if (first_any < 0)
                first_any = rows->first_any;
        }
        if (first_any >= 0)
            return rows_[first_any].page_number;
    }
    // An id has an entry only after a row was added to it, so `first_any` is a valid row here.
    if (own != spans_by_id_.cend())
        return rows_[own->first_any].page_number;
    const int page = _page_of_current(current);
    qCWarning(lcBookPlanPositions,
              "Frame '%s' (id=%s): no CSV match for itself or any descendant; falling back to current page %d",
              qUtf8Printable(frame_name), qUtf8Printable(frame_id), page);
    return page;
}
