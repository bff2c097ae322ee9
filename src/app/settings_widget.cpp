/*
 * Builds the Settings page in stages, tracks whether it holds unsaved changes, and stores them.
 * The constructor makes the scroll area, an empty grid and the footer; build_next_stage then makes
 * the columns, whose `changed` signals lead to _mark_dirty. Save Settings and the question on
 * leaving the tab both go through _store_and_apply, which has the columns write into the window's
 * settings, applies what can change live and then writes the file. Restore Defaults goes the other
 * way: it replaces the file and loads it again. The column pointers are null until their stage has
 * run, so fitting the page waits on stages_built_, and storing needs the three columns to exist.
 */
#include "app/settings_widget.h"

#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/settings_columns.h"
#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "platform/qss_generator.h"
#include "session/backup_manager.h"
#include "session/backup_settings_column.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSettingsWidget, "app.settings_widget")

namespace {

constexpr int COLUMN_SPACING = 20;
constexpr int COLUMN_COUNT = 3;
// Each column is made in one stage and put in the page in the next.
constexpr int COLUMN_STAGES = 2 * COLUMN_COUNT;
constexpr int CONTAINER_MAX_WIDTH = 1500;
constexpr int FOOTER_BUTTON_WIDTH = 140;
constexpr int SAVED_STATUS_MS = 4000;
constexpr int RESTORED_STATUS_MS = 6000;
const QString DIRTY_COLOUR = QStringLiteral("#b86a1c");
const QString DONE_COLOUR = QStringLiteral("#356240");
const QString FAILED_COLOUR = QStringLiteral("#b54040");

// One live step of a save: a failure is a warning with the step's text, and the next step runs.
template <typename Step>
void live_step(const char* failure, Step&& step)
{
    // An exception derived from std::exception ends here as a warning; one of another type still
    // reaches the caller.
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(lcSettingsWidget).noquote() << QString::fromUtf8(failure).arg(QString::fromUtf8(e.what()));
    }
}

// Replaces `target` with `source` whole, or leaves it as it was.
void copy_over(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(in.errorString().toStdString());
    // QSaveFile writes to a temporary file and puts it in the target's place on commit(). When
    // open, write or commit fails, the throw leaves the temporary file to be dropped and the old
    // target whole.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        throw std::runtime_error(out.errorString().toStdString());
}

}  // namespace

SettingsWidget::SettingsWidget(MainWindow& window) : window_(window), settings_(window.settings())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea;
    // Sized by hand (see _fit_content): the page scrolls sideways rather than squeezing its forms.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    // _build_page also sets columns_, the still empty grid that _add_column fills later, so it has
    // to run before the first build stage.
    content_ = _build_page();
    scroll_->setWidget(content_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(_build_footer());

    // The buttons are created by _build_footer, so the connections have to follow it.
    connect(save_button, &QPushButton::clicked, this, &SettingsWidget::save_settings);
    connect(restore_button, &QPushButton::clicked, this, &SettingsWidget::restore_defaults);
}

bool SettingsWidget::build_next_stage()
{
    // A column is made in one turn and put in the page, styled, in the next, and the page is
    // fitted to the columns in a turn of its own: all in one, a column held the window for over
    // 50 ms.
    if (stages_built_ > COLUMN_STAGES)
        return false;
    // Stages 0 to 5 make and place the three columns, and stage 6 fits the page. Stage 5 still
    // returns true, so the caller comes back once more for the fitting; further calls stop at the
    // check above.
    const int stage = stages_built_++;
    if (stage == COLUMN_STAGES) {
        _fit_content();
        return false;
    }
    // Stage 2 gives position 1 and is even, so it makes the writer column; stage 3 gives position
    // 1 again and is odd, so it places that column.
    const int position = stage / 2;
    if (stage % 2 == 0)
        made_column_ = _make_column(position);
    else
        _add_column(made_column_, position);
    return true;
}

QWidget* SettingsWidget::_make_column(int position)
{
    // A child of the page from the start, so that a build left unfinished leaves nothing behind;
    // unshown until its place in the page shows it.
    const auto mark = [this] { _mark_dirty(); };
    switch (position) {
    case 0:
        general_column = new GeneralSettingsColumn(settings_, content_);
        connect(general_column, &GeneralSettingsColumn::changed, this, mark);
        return general_column;
    case 1:
        writer_column = new WriterSettingsColumn(settings_, content_);
        connect(writer_column, &WriterSettingsColumn::changed, this, mark);
        return writer_column;
    // Position 2, the last one build_next_stage passes.
    default:
        backup_column = new BackupSettingsColumn(settings_, content_);
        connect(backup_column, &BackupSettingsColumn::changed, this, mark);
        return backup_column;
    }
}

void SettingsWidget::_add_column(QWidget* column, int position)
{
    // Each column starts in row 0. _arrange_columns may move it to another cell once the width of
    // the page is known.
    columns_->addWidget(column, 0, position, Qt::AlignTop);
    columns_->setColumnStretch(position, 1);
    // Styled here, in the column's own stage, rather than all three at once on the first show.
    column->ensurePolished();
}

QWidget* SettingsWidget::_build_page()
{
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(28, 24, 28, 24);
    // This constraint makes the layout's minimum size the widget's own, so the resize in
    // _fit_content cannot squeeze the page below what its forms need.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* container = new QWidget;
    container->setMaximumWidth(CONTAINER_MAX_WIDTH);
    // The container takes the spare width up to its maximum. Beyond that the rest goes to the
    // empty stretch after it, which keeps the page at the left of a wide window.
    outer->addWidget(container, 1);
    outer->addStretch(0);

    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* title = new QLabel(tr("Settings"));
    QFont title_font = title->font();
    title_font.setBold(true);
    // Four points above the normal font but at least 14: a 9 point font gives 14, a 12 point font
    // gives 16. A font sized in pixels reports -1 and so gets 14 as well.
    title_font.setPointSizeF(std::max(14.0, title_font.pointSizeF() + 4));
    title->setFont(title_font);
    layout->addWidget(title);
    auto* subtitle = new QLabel(tr("Click <b>Save Settings</b> at the bottom of the page to commit changes to disk. "
                                   "Most settings take effect on the next restart; a few small ones apply "
                                   "immediately."));
    subtitle->setWordWrap(true);
    subtitle->setProperty(HINT_PROPERTY, true);
    layout->addWidget(subtitle);

    columns_ = new QGridLayout;
    columns_->setSpacing(COLUMN_SPACING);
    columns_->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(columns_);
    // Takes the spare height when the viewport is taller than the page, so the title and the
    // columns stay at the top.
    layout->addStretch(1);
    return content;
}

QWidget* SettingsWidget::_build_footer()
{
    auto* footer = new QWidget;
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 10, 20, 10);
    status_label = new QLabel;
    // The stretch gives the label the free width, which holds the buttons at the right edge even
    // while the text is empty.
    layout->addWidget(status_label, 1);
    restore_button = new QPushButton(tr("Restore Defaults"));
    restore_button->setToolTip(tr("Reset every setting on every page back to the factory defaults (from "
                                  "default_settings.json). Requires a restart."));
    save_button = new QPushButton(tr("Save Settings"));
    save_button->setToolTip(tr("Save all changes on this page"));
    for (QPushButton* button : {restore_button, save_button}) {
        button->setMinimumWidth(FOOTER_BUTTON_WIDTH);
        layout->addWidget(button);
    }
    return footer;
}

void SettingsWidget::_mark_dirty()
{
    // The first change sets the label and later ones leave it alone. After a failed save of
    // unsaved changes the flag is still set, so further typing does not wipe the failure message.
    if (dirty_)
        return;
    dirty_ = true;
    _show_status(tr("Unsaved changes"), DIRTY_COLOUR);
}

void SettingsWidget::_show_status(const QString& text, const QString& colour)
{
    status_label->setStyleSheet(QStringLiteral("font-style: italic; color: %1;").arg(colour));
    status_label->setText(text);
}

void SettingsWidget::_clear_status_later(int delay_ms)
{
    // The flag is read when the time is up, not when the timer starts, so an edit made during the
    // delay keeps its "Unsaved changes" text.
    ClockTimer::single_shot(delay_ms, this, [this] {
        if (!dirty_)
            status_label->clear();
    });
}

void SettingsWidget::_store_and_apply()
{
    // The live steps read settings_, so the columns have to write into it first. The file comes
    // after the live steps: when save() fails, the new values are already in memory and partly
    // applied, and the callers leave dirty_ as it was.
    general_column->write_into(settings_.values);
    writer_column->write_into(settings_.values);
    backup_column->write_into(settings_.values);
    _apply_live_settings();
    // save() reports failure by its result. It becomes an exception here so that both callers can
    // show it in the status line with the path of the file.
    if (!settings_.save())
        throw std::runtime_error(tr("could not write %1").arg(settings_.file_path()).toStdString());
    // Comes after the file is written and cannot undo that: a failure here is logged, and the save
    // still counts as done.
    live_step("Could not refresh backup manager: %1",
              [this] { window_.components().backup_manager.apply_settings_changed(); });
}

void SettingsWidget::_apply_live_settings()
{
    // Only what one property or one editor call can change: restyling the populated window would
    // take seconds, so the rest waits for the next start, as the page says.
    live_step("Could not live-apply spell check: %1", [this] {
        const bool wanted = settings_.flag("spell_check_enabled", false);
        // Without a difference there is nothing to switch, and the call below is a toggle with
        // side effects in the writer rather than a plain store.
        if (window_.components().writer.spell_check_enabled() == wanted)
            return;
        // With a writer page the value is set on its button, so the button shows the new state.
        // Before the page exists there is no button, and the controller is called directly.
        if (WriterPage* page = window_.components().writer.page())
            page->spell_toggle->setChecked(wanted);
        else
            window_.components().writer.toggle_spell_check(wanted);
    });
    live_step("Could not live-apply tab-bar visibility: %1",
              [this] { window_.set_tabs_visible(settings_.flag("show_tabs", true)); });
    live_step("Could not live-apply toolbar visibility: %1",
              [this] { window_.set_tools_visible(settings_.flag("show_toolbar", true)); });
    // Without a writer page there is no editor to refresh, and the step does nothing.
    live_step("Could not live-apply the content tools: %1", [this] {
        if (WriterPage* page = window_.components().writer.page())
            page->book_editor->refresh_content_tools_visibility();
    });
    live_step("Could not live-apply the writer's text colour: %1",
              [this] { window_.components().writer.apply_writer_text_color(); });
    // The zoom is held between 50 and 200, so a stored 300 is applied as 200. The clamp works on
    // the 64-bit value before the cast to int, so a huge number cannot wrap around into the range.
    live_step("Could not live-apply default zoom level: %1", [this] {
        window_.components().writer._apply_zoom_to_editors(
            int(std::clamp<qint64>(settings_.integer("default_zoom_level", 100), 50, 200)));
    });
}

void SettingsWidget::save_settings()
{
    try {
        _store_and_apply();
        // Reached only when _store_and_apply has not thrown; after a failure the flag keeps its
        // value and the page still asks before it is left.
        dirty_ = false;
        _show_status(tr("Settings saved — restart to apply all changes."), DONE_COLOUR);
    } catch (const std::exception& e) {
        qCWarning(lcSettingsWidget).noquote() << "Save Settings button failed:" << QString::fromUtf8(e.what());
        _show_status(tr("Save failed: %1").arg(QString::fromUtf8(e.what())), FAILED_COLOUR);
    }
    // Runs after a failure too. The message then stays for as long as the page is dirty, and is
    // cleared if Save was clicked with nothing changed.
    _clear_status_later(SAVED_STATUS_MS);
}

void SettingsWidget::restore_defaults()
{
    const QString factory = QDir(_resource_dir()).filePath(FACTORY_SETTINGS_FILE_NAME);
    // Checked before the question, so the writer is not asked to confirm something that cannot be
    // done.
    if (!QFileInfo::exists(factory)) {
        prompts().warning(this, tr("Restore Defaults"),
                          tr("Couldn't find default_settings.json next to the app. Nothing was changed."));
        return;
    }
    const QString question = tr("This will restore all settings to the factory defaults.") + "\n\n"
                             + tr("You'll need to restart Torvel for this to take effect.") + "\n\n"
                             + tr("Are you sure?");
    // No is the default button, so pressing Enter by habit does not reset the settings.
    if (prompts().question(this, tr("Restore Defaults"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        // A failure leaves the settings file, the values in memory and dirty_ as they were,
        // because the flag and the reload come after the copy.
        copy_over(factory, settings_.file_path());
    } catch (const std::exception& e) {
        qCWarning(lcSettingsWidget).noquote() << "Restore Defaults: copy failed:" << QString::fromUtf8(e.what());
        _show_status(tr("Restore failed: %1").arg(QString::fromUtf8(e.what())), FAILED_COLOUR);
        return;
    }
    dirty_ = false;
    // In place: the window, this page and the backup column keep working on one dictionary.
    guarded(lcSettingsWidget(), "Restore Defaults: reload of new settings into main_window failed",
            [this] { settings_.load(); });
    _show_status(tr("Defaults restored — restart the app to apply all changes."), DONE_COLOUR);
    _clear_status_later(RESTORED_STATUS_MS);
}

bool SettingsWidget::confirm_discard_if_dirty()
{
    if (!dirty_)
        return true;
    // This question runs while the press on the other tab is still being handled in eventFilter,
    // and its answer decides whether that press goes through.
    const QMessageBox::StandardButton answer = prompts().question(
        this, tr("Unsaved settings"),
        tr("You have unsaved settings on this tab.") + "\n\n"
            + tr("Save them now? Most settings only take effect on next restart."),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        try {
            // Unlike save_settings, this caller needs the outcome: a failed save returns false, so
            // the writer stays on the page with the changes still in the controls.
            _store_and_apply();
        } catch (const std::exception& e) {
            qCWarning(lcSettingsWidget).noquote() << "Save (from tab-leave prompt) failed:" << QString::fromUtf8(e.what());
            _show_status(tr("Save failed: %1").arg(QString::fromUtf8(e.what())), FAILED_COLOUR);
            return false;
        }
        dirty_ = false;
        _show_status(tr("Settings saved — restart to apply all changes."), DONE_COLOUR);
        _clear_status_later(SAVED_STATUS_MS);
        return true;
    }
    if (answer == QMessageBox::Discard) {
        // The controls keep what the writer typed; only the flag and the status go.
        dirty_ = false;
        status_label->clear();
        return true;
    }
    // Cancel, like an answer that is neither Save nor Discard, keeps the page and its unsaved
    // state.
    return false;
}

void SettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor gives the page no parent, so the tab widget around it cannot be found until
    // the page has been put there. By the time it is shown, it can.
    _watch_tab_bar();
    _fit_content();
}

void SettingsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fitting resizes content_ inside the scroll area and not this widget, so it does not lead
    // back to this event.
    _fit_content();
}

void SettingsWidget::_arrange_columns(int available_width)
{
    const std::array<QWidget*, 3> parts{general_column, writer_column, backup_column};
    const QMargins margins = content_->layout()->contentsMargins();
    // The margins belong to the page and not to the columns: with 28 on either side, an available
    // width of 1200 leaves 1144.
    const int room = available_width - margins.left() - margins.right();
    const int general = general_column->minimumSizeHint().width();
    const int writer = writer_column->minimumSizeHint().width();
    const int backup = backup_column->minimumSizeHint().width();
    // Each part's cell as (column, row): side by side when all three fit, else the backup column under
    // whichever other column keeps the page narrower, else one above the other. Never sideways scrolling.
    std::array<QPoint, 3> cells{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)};
    // Take minimum widths of 300, 450 and 380 in a room of 1144. Side by side they need 1130 plus
    // two gaps of 20, which is 1170 and too wide. Backup under general needs 380 + 450 + 20 = 850;
    // backup under writer needs 300 + 450 + 20 = 770, so it goes to column 1, row 1. On a tie it
    // goes under general. In a room below 770 the three are stacked.
    if (general + writer + backup + 2 * COLUMN_SPACING > room) {
        const int under_general = std::max(general, backup) + writer + COLUMN_SPACING;
        const int under_writer = general + std::max(writer, backup) + COLUMN_SPACING;
        if (std::min(under_general, under_writer) <= room)
            cells[2] = under_general <= under_writer ? QPoint(0, 1) : QPoint(1, 1);
        else
            cells = {QPoint(0, 0), QPoint(0, 1), QPoint(0, 2)};
    }
    // This runs on every resize, so the grid is taken apart only when a cell really changes. A
    // cell holds the column as x and the row as y, the reverse of the order in which the grid
    // reports them.
    bool unchanged = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        int row = 0;
        int column = 0;
        int row_span = 0;
        int column_span = 0;
        columns_->getItemPosition(columns_->indexOf(parts[i]), &row, &column, &row_span, &column_span);
        unchanged = unchanged && QPoint(column, row) == cells[i];
    }
    if (unchanged)
        return;
    // The parts leave the grid together before the first is added again, so no two share a cell
    // along the way. removeWidget takes them out of the layout only; they remain children of the
    // page.
    for (QWidget* part : parts)
        columns_->removeWidget(part);
    int used_columns = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        columns_->addWidget(parts[i], cells[i].y(), cells[i].x(), Qt::AlignTop);
        used_columns = std::max(used_columns, cells[i].x() + 1);
    }
    // A column of the grid that holds nothing any more must lose its stretch, or it would go on
    // taking a share of the width. Stacked parts use one column, so columns 1 and 2 get 0.
    for (int column = 0; column < int(parts.size()); ++column)
        columns_->setColumnStretch(column, column < used_columns ? 1 : 0);
    // Applies the new arrangement now, because _fit_content reads the page's size hints right
    // after this returns.
    content_->layout()->activate();
}

void SettingsWidget::_fit_content()
{
    // Until the last column has its place, a column pointer may be null or its column missing from
    // the grid, and _arrange_columns needs all three.
    if (stages_built_ < COLUMN_STAGES)
        return;
    // Measured without scroll bars: the viewport's own size still has the last layout's bars in it.
    const QSize room = scroll_->maximumViewportSize();
    int width = room.width();
    // The first pass assumes no vertical bar. If the page then turns out too tall, the second pass
    // repeats the choice with the bar's width taken off, which may move the backup column down.
    _arrange_columns(width);
    if (content_->sizeHint().height() > room.height()) {
        // The page scrolls down, and the vertical bar takes its width from the columns.
        width -= scroll_->verticalScrollBar()->sizeHint().width();
        _arrange_columns(width);
    }
    // At least as large as the visible area, so the page fills it. It grows wider only when the
    // forms' minimum demands it, and taller when the columns do.
    content_->resize(std::max(width, content_->minimumSizeHint().width()),
                     std::max(room.height(), content_->sizeHint().height()));
}

void SettingsWidget::_watch_tab_bar()
{
    // Called on each show, but the filter is installed once for a tab bar. The pointer becomes
    // null by itself when the bar is destroyed, so a later show looks for the bar again.
    if (watched_tab_bar_)
        return;
    if (QTabWidget* tabs = enclosing_tab_widget(this)) {
        watched_tab_bar_ = tabs->tabBar();
        watched_tab_bar_->installEventFilter(this);
    }
}

bool SettingsWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Everything but a mouse press on the watched bar while there are unsaved changes takes the
    // normal path.
    if (watched != watched_tab_bar_.data() || event->type() != QEvent::MouseButtonPress || !dirty_)
        return QWidget::eventFilter(watched, event);
    const int index = watched_tab_bar_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    QTabWidget* tabs = enclosing_tab_widget(this);
    // A press beside the tabs, on the Settings tab itself, or while another page is current does
    // not leave this page, so it passes without a question. What remains is a move from Settings
    // to another tab.
    if (index < 0 || !tabs || tabs->widget(index) == this || tabs->currentWidget() != this)
        return QWidget::eventFilter(watched, event);
    // Swallowing the press keeps the Settings tab current.
    return !confirm_discard_if_dirty();
}

#include "moc_settings_widget.cpp"
