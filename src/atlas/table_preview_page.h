// The Sources preview's table page: a grid of the table item's cells with bold, italic and
// underline per cell, rows and columns added and removed at the end, and Ctrl-wheel zoom that
// is never stored.
#pragma once

#include "platform/json.h"

#include <QWidget>

#include <functional>

class PendingEdits;
class QTableWidget;
class QToolBar;

class TablePreviewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double TABLE_ZOOM_MIN = 0.5;
    static constexpr double TABLE_ZOOM_MAX = 3.0;
    static constexpr double ZOOM_STEP = 1.1;
    static constexpr int MIN_CELL_PIXELS = 8;

    // `shown_item` gives the item the page edits, or null when it is gone; a cell's text typed
    // but not yet entered waits among `pending`.
    TablePreviewPage(PendingEdits& pending, std::function<ordered_json*()> shown_item, QWidget* parent = nullptr);

    // Completes the stored rows and formats into a rectangle, writes them back and shows them.
    void load(ordered_json& item);

    // Whole Ctrl-wheel notches: positive zooms in.
    void zoom_by_notches(int notches);
    double zoom() const { return zoom_; }
    QTableWidget* grid() const { return grid_; }
    void toggle_format(const char* key);
    void add_row();
    void add_column();
    void remove_row();
    void remove_column();

signals:
    // The stored table changed.
    void edited();

private:
    void _build_tool_bar(QToolBar* bar);
    void _show(const ordered_json& item);
    void _store_cell(int row, int column);
    void _apply_zoom();
    void _edit_rows(const std::function<void(ordered_json& rows, ordered_json& formats)>& change);

    std::function<ordered_json*()> shown_item_;
    QTableWidget* grid_;
    bool loading_ = false;
    double zoom_ = 1.0;
    double base_point_size_ = 10.0;
    int base_row_height_ = 0;
    int base_column_width_ = 0;
};
