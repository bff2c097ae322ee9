/*
 * Lets the user reorder the main window's tabs and choose which are shown. entries_ holds each
 * tab's key and visible flag in order: ticks write into it, the move buttons swap neighbours in
 * it, and the rows are rebuilt from it after a move. selected_ is an index into both entries_ and
 * rows_, whose order also matches the rows' places in the layout, so these must stay in step. The
 * settings are written in accept alone, which checks the result, saves it and has the window apply
 * it.
 */
#include "app/tab_editor_dialog.h"

#include "app/main_window.h"
#include "platform/guarded.h"
#include "platform/json.h"
#include "platform/prompts.h"
#include "platform/qss_generator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

Q_LOGGING_CATEGORY(lcTabEditor, "app.tab_editor")

namespace {

// The object name in the selector matters: QLabel is itself a QFrame, so without it the row's
// border would be drawn round its label too.
const QString ROW_QSS = QStringLiteral("QFrame#tabRow { background: %1; border: 1px solid %2; border-radius: 5px; }");
const QString MOVE_BUTTON_QSS = QStringLiteral(
    "QPushButton { background: #e9ece2; border: 1px solid #c5cdb9; border-radius: 5px; padding: 8px 12px; }"
    "QPushButton:hover { background: #dfe5d4; }"
    "QPushButton:disabled { color: #aaa; background: #f0f1ec; }");

// The key must be one of those in TAB_CANONICAL, because the entry found is dereferenced straight
// away. The title is translated in QObject's context, not the dialog's.
QString title_of(const QString& key)
{
    const auto tab = std::find_if(MainWindow::TAB_CANONICAL.begin(), MainWindow::TAB_CANONICAL.end(),
                                  [&](const CanonicalTab& t) { return key == QLatin1String(t.key); });
    return QObject::tr(tab->title);
}

// One row of the list; a click anywhere on it but its check box selects it.
class TabRow : public QFrame {
public:
    TabRow(const QString& title, bool visible, std::function<void()> on_click, std::function<void(bool)> on_tick)
        : check(new QCheckBox), on_click_(std::move(on_click))
    {
        setObjectName(QStringLiteral("tabRow"));
        setMinimumHeight(34);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        // Set before the signal is connected, so that building a row does not call on_tick.
        check->setChecked(visible);
        QObject::connect(check, &QCheckBox::toggled, this, std::move(on_tick));
        auto* label = new QLabel(title);
        label->setStyleSheet(QStringLiteral("font-size: 10pt; color: #222;"));
        layout->addWidget(check);
        layout->addWidget(label, 1);
    }

    void show_selected(bool selected)
    {
        // An unselected row keeps a border of the same width, only transparent, so its contents do
        // not shift when the selection changes.
        setStyleSheet(selected ? ROW_QSS.arg("#dfe5dc", "#9fb39a") : ROW_QSS.arg("transparent", "transparent"));
    }

    QCheckBox* const check;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QFrame::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            on_click_();
    }

private:
    std::function<void()> on_click_;
};

}  // namespace

TabEditorDialog::TabEditorDialog(MainWindow& window)
    : QDialog(&window), window_(window), entries_(window.effective_tab_layout())
{
    setWindowTitle(tr("Tab Editor"));
    setMinimumSize(420, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* heading = new QLabel(tr("Tabs"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    auto* hint = new QLabel(tr("Tick the tabs to show. Click a row to select it, then use Move Up / Move Down to "
                               "reorder. These settings apply to all projects and are saved straight away."));
    hint->setWordWrap(true);
    hint->setProperty(HINT_PROPERTY, true);
    layout->addWidget(heading);
    layout->addWidget(hint);

    auto* rows = new QFrame;
    rows->setObjectName(QStringLiteral("tabRows"));
    rows->setStyleSheet(QStringLiteral(
        "QFrame#tabRows { background: #fafaf6; border: 1px solid #d0d4ca; border-radius: 6px; }"));
    rows_layout_ = new QVBoxLayout(rows);
    rows_layout_->setContentsMargins(6, 6, 6, 6);
    rows_layout_->setSpacing(4);
    // The stretch stays last in the layout. Rows are inserted at their own index, ahead of it, and
    // it takes up the spare height below them.
    rows_layout_->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);

    move_up_button = new QPushButton(tr("▲ Move Up"));
    move_down_button = new QPushButton(tr("▼ Move Down"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {move_up_button, move_down_button}) {
        button->setStyleSheet(MOVE_BUTTON_QSS);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(move_up_button, &QPushButton::clicked, this, &TabEditorDialog::move_selected_up);
    connect(move_down_button, &QPushButton::clicked, this, &TabEditorDialog::move_selected_down);
    auto* middle = new QHBoxLayout;
    middle->addWidget(scroll, 1);
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &TabEditorDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TabEditorDialog::reject);
    layout->addWidget(box);
    // Comes after the rest because it needs rows_layout_ and, through _show_selection, both move
    // buttons.
    _rebuild_rows();
}

void TabEditorDialog::select_row(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    selected_ = row;
    _show_selection();
}

// The row must be a valid index. The check box belongs to its row, so the pointer lasts only until
// the next rebuild deletes that row.
QCheckBox* TabEditorDialog::row_check(int row) const { return static_cast<TabRow*>(rows_.at(row))->check; }

void TabEditorDialog::_move_selected_by(int step)
{
    // With selected_ at 2 and a step of -1, entries 1 and 2 change places and selected_ becomes 1,
    // so the selection follows the moved tab. A target beyond either end changes nothing.
    const int target = selected_ + step;
    if (target < 0 || target >= entries_.size())
        return;
    entries_.swapItemsAt(selected_, target);
    selected_ = target;
    _rebuild_rows();
}

void TabEditorDialog::_rebuild_rows()
{
    // Called from the move buttons only, never from a row's own event, so the rows can go at once.
    qDeleteAll(rows_);
    rows_.clear();
    for (int row = 0; row < entries_.size(); ++row) {
        const auto& [key, visible] = entries_[row];
        // Both callbacks capture the row's index, not its key. After a swap the old indexes would
        // point at the wrong entries, which is why the rows are made anew and not just moved.
        auto* tab_row = new TabRow(
            title_of(key), visible, [this, row] { select_row(row); },
            [this, row](bool ticked) { entries_[row].second = ticked; });
        rows_layout_->insertWidget(row, tab_row);
        rows_.append(tab_row);
    }
    _show_selection();
}

void TabEditorDialog::_show_selection()
{
    for (int row = 0; row < rows_.size(); ++row)
        static_cast<TabRow*>(rows_[row])->show_selected(row == selected_);
    // The first row cannot go up nor the last one down; with four entries, Move Down is enabled
    // for rows 0 to 2.
    move_up_button->setEnabled(selected_ > 0);
    move_down_button->setEnabled(selected_ < entries_.size() - 1);
}

void TabEditorDialog::accept()
{
    // Also true for an empty list. The dialog stays open after the warning, with the user's
    // changes still in place.
    if (std::none_of(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.second; })) {
        prompts().warning(this, tr("Tab Editor"), tr("At least one tab must remain visible."));
        return;
    }
    ordered_json layout = ordered_json::array();
    // The array order is the tab order. As each inner pair starts with a string, the JSON library
    // builds an object with "key" and "visible" members and not a nested array.
    for (const auto& [key, visible] : entries_)
        layout.push_back(ordered_json{{"key", key.toStdString()}, {"visible", visible}});
    window_.settings().values["tab_layout"] = layout;
    // A failed save is only logged: the new layout stays in the settings in memory and is still
    // applied below.
    if (!window_.settings().save())
        qCWarning(lcTabEditor) << "Tab Editor: could not persist tab_layout";
    // The layout is not passed along, so it has to be in the settings before this call. If
    // applying it throws, the failure is logged and the dialog still closes as accepted.
    guarded(lcTabEditor(), "Tab Editor: apply_tab_layout failed:", [this] { window_.apply_tab_layout(); });
    QDialog::accept();
}

#include "moc_tab_editor_dialog.cpp"
