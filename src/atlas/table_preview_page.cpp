/*
 * Shows a table item in a grid and writes each edit straight back into it. The item holds two
 * parallel arrays, `rows` for texts and `cell_fmt` for formats, which are padded to a full
 * rectangle before the grid is filled or a row or column is added or removed. Edits fetch the item
 * through a callback and do nothing when it gives null. One flag keeps the page's own changes to
 * the cells from being stored as typed text, and zoom touches only the grid.
 */
#include "atlas/table_preview_page.h"

#include "atlas/sources_tool_button.h"
#include "model/source_items.h"
#include "widgets/ctrl_wheel_zoom_filter.h"
#include "widgets/pending_line_delegate.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Pads every row to the widest one and never cuts a text: rows of 2 and 3 cells both end with 3,
// the short one gaining an empty text. A row that is not an array becomes an empty one and is
// padded alike. Each cell then has a format at the same indexes, which _show() relies on.
void normalise_table(ordered_json& item)
{
    ordered_json rows = json_array(item, "rows");
    // A table without rows takes those a new table item starts with.
    if (rows.empty())
        rows = new_source_item(SOURCE_TABLE, {})["rows"];
    std::size_t width = 0;
    for (ordered_json& row : rows) {
        if (!row.is_array())
            row = ordered_json::array();
        width = std::max(width, row.size());
    }
    ordered_json formats = json_array(item, "cell_fmt");
    while (formats.size() < rows.size())
        formats.push_back(ordered_json::array());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        while (rows[r].size() < width)
            rows[r].push_back("");
        if (!formats[r].is_array())
            formats[r] = ordered_json::array();
        while (formats[r].size() < width)
            formats[r].push_back(plain_cell_format());
    }
    item["rows"] = std::move(rows);
    item["cell_fmt"] = std::move(formats);
}

// The stored row and cell at a place, grown with empty cells and plain formats when short.
ordered_json& grown_cell(ordered_json& table, std::size_t row, std::size_t column, const ordered_json& filler)
{
    // An index needs one entry more than its value, hence `<=`. Cell (2, 1) of an empty table
    // makes three rows and then two cells in the last; rows 0 and 1 stay empty arrays until the
    // table is next normalised.
    while (table.size() <= row)
        table.push_back(ordered_json::array());
    while (table[row].size() <= column)
        table[row].push_back(filler);
    // The reference points into the array, so use it before the table grows again.
    return table[row][column];
}

}  // namespace

TablePreviewPage::TablePreviewPage(PendingEdits& pending, std::function<ordered_json*()> shown_item, QWidget* parent)
    : QWidget(parent), shown_item_(std::move(shown_item)), grid_(new QTableWidget)
{
    // A cell's editor holds what is typed until Return or leaving the cell.
    auto* cells = new PendingLineDelegate(grid_);
    cells->set_pending_edits(pending);
    grid_->setItemDelegate(cells);
    auto* bar = new QToolBar;
    _build_tool_bar(bar);
    // A font sized in pixels reports -1 points; the default base of 10 then stays.
    if (grid_->font().pointSizeF() > 0)
        base_point_size_ = grid_->font().pointSizeF();
    // Taken at zoom 1, these stay the base of every later zoom.
    base_row_height_ = grid_->verticalHeader()->defaultSectionSize();
    base_column_width_ = grid_->horizontalHeader()->defaultSectionSize();
    connect(grid_, &QTableWidget::cellChanged, this, &TablePreviewPage::_store_cell);
    // Wheel events reach the viewport of a scrolling widget, not the grid itself. The grid owns
    // the filter.
    grid_->viewport()->installEventFilter(
        new CtrlWheelZoomFilter([this](int steps, QPointF) { zoom_by_notches(steps); }, grid_));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(grid_, 1);
}

void TablePreviewPage::_build_tool_bar(QToolBar* bar)
{
    // One button of the bar; an entry with a null icon stands for a separator.
    struct Tool {
        const char* icon;
        const char* tooltip;
        const char* fallback;
        std::function<void()> run;
    };
    const Tool TOOLS[]{
        {"icons/bold.svg", "Bold", "B", [this] { toggle_format("b"); }},
        {"icons/italic.svg", "Italic", "I", [this] { toggle_format("i"); }},
        {"icons/underline.svg", "Underline", "U", [this] { toggle_format("u"); }},
        {nullptr, nullptr, nullptr, {}},
        {"icons/row-add.svg", "Add Row", "+ Row", [this] { add_row(); }},
        {"icons/column-add.svg", "Add Column", "+ Col", [this] { add_column(); }},
        {"icons/row-remove.svg", "Remove Row", "- Row", [this] { remove_row(); }},
        {"icons/column-remove.svg", "Remove Column", "- Col", [this] { remove_column(); }},
    };
    for (const Tool& tool : TOOLS) {
        if (!tool.icon) {
            bar->addSeparator();
            continue;
        }
        auto* button = new SourcesToolButton(QString::fromLatin1(tool.icon), tr(tool.tooltip), tr(tool.fallback));
        // The connection keeps its own copy of `run`, so the button outlives the local table.
        connect(button, &QToolButton::clicked, this, tool.run);
        bar->addWidget(button);
    }
}

// Emits no edited(), even where normalising has changed the stored arrays.
void TablePreviewPage::load(ordered_json& item)
{
    normalise_table(item);
    _show(item);
}

// Needs a normalised item: the first row alone sets the column count, and reading `formats[r][c]`
// from a const array is not bounds-checked.
void TablePreviewPage::_show(const ordered_json& item)
{
    // setItem() fires cellChanged, which would otherwise store every cell again and report it as
    // an edit.
    loading_ = true;
    const ordered_json& rows = item["rows"];
    const ordered_json& formats = item["cell_fmt"];
    grid_->clear();
    grid_->setRowCount(int(rows.size()));
    grid_->setColumnCount(rows.empty() ? 0 : int(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            auto* cell = new QTableWidgetItem(to_qstring(rows[r][c]));
            QFont font = cell->font();
            const ordered_json& format = formats[r][c];
            font.setBold(json_truthy(format, "b"));
            font.setItalic(json_truthy(format, "i"));
            font.setUnderline(json_truthy(format, "u"));
            cell->setFont(font);
            grid_->setItem(int(r), int(c), cell);
        }
    }
    // New cells start with the default font size and new rows with the default height, so the
    // current zoom is applied again.
    _apply_zoom();
    loading_ = false;
}

void TablePreviewPage::_store_cell(int row, int column)
{
    ordered_json* item = shown_item_();
    if (loading_ || !item)
        return;
    grown_cell((*item)["rows"], std::size_t(row), std::size_t(column), "") = grid_->item(row, column)->text();
    emit edited();
}

// Each cell flips its own state: with one bold and one plain cell selected, "b" makes the first
// plain and the second bold.
void TablePreviewPage::toggle_format(const char* key)
{
    ordered_json* item = shown_item_();
    if (!item)
        return;
    const QList<QTableWidgetItem*> selected = grid_->selectedItems();
    if (selected.isEmpty())
        return;
    // Setting a font fires cellChanged too. Muted here, the whole selection gives one edited() at
    // the end instead of one per cell.
    loading_ = true;
    for (QTableWidgetItem* cell : selected) {
        ordered_json& format =
            grown_cell((*item)["cell_fmt"], std::size_t(cell->row()), std::size_t(cell->column()), plain_cell_format());
        if (!format.is_object())
            format = plain_cell_format();
        const bool on = !json_truthy(format, key);
        format[key] = on;
        QFont font = cell->font();
        // The string_view compares the characters; two plain `const char*` would compare
        // addresses.
        if (key == std::string_view("b"))
            font.setBold(on);
        else if (key == std::string_view("i"))
            font.setItalic(on);
        else
            font.setUnderline(on);
        cell->setFont(font);
    }
    loading_ = false;
    emit edited();
}

// The common path of the four row and column tools. Normalising comes first so that `change` can
// count on equally wide rows and a format for each cell; it must keep both arrays in step, as
// _show() reads them together right after.
void TablePreviewPage::_edit_rows(const std::function<void(ordered_json& rows, ordered_json& formats)>& change)
{
    ordered_json* item = shown_item_();
    if (!item)
        return;
    normalise_table(*item);
    change((*item)["rows"], (*item)["cell_fmt"]);
    _show(*item);
    emit edited();
}

void TablePreviewPage::add_row()
{
    _edit_rows([](ordered_json& rows, ordered_json& formats) {
        // All rows are equally wide by now, so the first one speaks for them: a table of 2 rows
        // and 4 columns gains a third row of 4 empty texts and 4 plain formats.
        const std::size_t width = rows.empty() ? 3 : rows[0].size();
        ordered_json row = ordered_json::array();
        ordered_json row_formats = ordered_json::array();
        for (std::size_t i = 0; i < width; ++i) {
            row.push_back("");
            row_formats.push_back(plain_cell_format());
        }
        rows.push_back(std::move(row));
        formats.push_back(std::move(row_formats));
    });
}

void TablePreviewPage::add_column()
{
    _edit_rows([](ordered_json& rows, ordered_json& formats) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r].push_back("");
            formats[r].push_back(plain_cell_format());
        }
    });
}

void TablePreviewPage::remove_row()
{
    _edit_rows([](ordered_json& rows, ordered_json& formats) {
        // The last row stays, since normalising would replace an empty table with a new item's
        // rows.
        if (rows.size() <= 1)
            return;
        rows.erase(rows.size() - 1);
        formats.erase(formats.size() - 1);
    });
}

void TablePreviewPage::remove_column()
{
    _edit_rows([](ordered_json& rows, ordered_json& formats) {
        // One column always stays; the first row's width holds for all.
        if (rows.empty() || rows[0].size() <= 1)
            return;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r].erase(rows[r].size() - 1);
            formats[r].erase(formats[r].size() - 1);
        }
    });
}

void TablePreviewPage::zoom_by_notches(int notches)
{
    double zoom = zoom_;
    // Zooming multiplies, so equal turns in and out cancel: three notches in from 1.0 give 1.331,
    // three out lead back to 1.0 but for rounding.
    for (int i = 0; i < std::abs(notches); ++i)
        zoom = notches > 0 ? zoom * ZOOM_STEP : zoom / ZOOM_STEP;
    // Twelve notches in from 1.0 would give about 3.14 and stop at 3.0.
    zoom = std::clamp(zoom, TABLE_ZOOM_MIN, TABLE_ZOOM_MAX);
    // At a limit, or for zero notches, no cell needs resizing.
    if (std::abs(zoom - zoom_) < 1e-6)
        return;
    zoom_ = zoom;
    _apply_zoom();
}

void TablePreviewPage::_apply_zoom()
{
    // The old value is put back at the end, not false: _show() calls this while it is still
    // loading.
    const bool was_loading = std::exchange(loading_, true);  // font changes are no cell edits
    QFont font = grid_->font();
    font.setPointSizeF(std::max(1.0, base_point_size_ * zoom_));
    grid_->setFont(font);
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem* cell = grid_->item(r, c)) {
                // Starting from the cell's own font keeps its bold, italic and underline.
                QFont cell_font = cell->font();
                cell_font.setPointSizeF(font.pointSizeF());
                cell->setFont(cell_font);
            }
    // Sizes are scaled from the base, not from the current size, so rounding never adds up. A base
    // of 30 px gives 33 at zoom 1.1; a base of 12 at zoom 0.5 gives 6, raised to 8.
    const auto scaled = [this](int base) { return std::max(MIN_CELL_PIXELS, int(std::lround(base * zoom_))); };
    for (int r = 0; r < grid_->rowCount(); ++r)
        grid_->setRowHeight(r, scaled(base_row_height_));
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->setColumnWidth(c, scaled(base_column_width_));
    loading_ = was_loading;
}

#include "moc_table_preview_page.cpp"
