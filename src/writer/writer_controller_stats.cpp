// The writer bar's live statistics, counted after edits and loads and shown as the widest row of
// figures that fits beside the bar's controls, and the zoom of both editors: the zoom choice, the
// zoom keys and Ctrl+wheel. The zoom is a view setting of this run, never stored in the project.
#include "writer/writer_controller.h"

#include "model/app_settings.h"
#include "model/project.h"
#include "outline/outliner_model.h"
#include "platform/guarded.h"
#include "platform/qss_generator.h"
#include "platform/trailing_throttle.h"
#include "session/studio_context.h"
#include "writer/editor_module.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_window.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTreeView>

Q_LOGGING_CATEGORY(lcStats, "writer.stats")
Q_LOGGING_CATEGORY(lcZoom, "writer.zoom")

namespace {

constexpr int CONTROLS_ALLOWANCE = 24;
const QString PIECE_STYLE = QStringLiteral("padding: 3px 6px; font-size: 13px;");
const QString SEPARATOR_STYLE = QStringLiteral("color: #b5b5b5; padding: 3px 2px; font-size: 13px;");

constexpr int MIN_ZOOM = 50;
constexpr int MAX_ZOOM = 200;
constexpr int ZOOM_KEY_STEP = 10;
constexpr int ZOOM_WHEEL_STEP = 5;

}  // namespace

// ---- Statistics ----

void WriterController::update_stats()
{
    if (window_.writer_tab_is_current())
        stats_refresh_->request();
}

void WriterController::_recount_stats()
{
    // A text still being made ready would have its stored form counted here, which for a long one
    // takes as long as the preparation spares; its arrival recounts.
    if (!window_.writer_tab_is_current() || text_pending())
        return;
    // The first count after an open parses every scene: a slice per turn until all are counted.
    if (!stats_counter_.count_ahead(project(), current_scene_, QDeadlineTimer(COUNT_AHEAD_SLICE_MS))) {
        count_ahead_->start();
        return;
    }
    // The open editor holds the current scene's words already; parsing its stored HTML would
    // cost a long scene a noticeable pause.
    std::optional<qint64> current_words;
    if (current_scene_ && book_binding_.scene() == current_scene_
        && book_binding_.version() == current_scene_->current_version) {
        if (book_oversized_)
            current_words = book_oversized_->words;
        else if (!book_binding_.pending())
            current_words = count_words(page_->book_editor->editor->toPlainText());
    }
    _stats_cache =
        stats_counter_.count(project(), current_scene_, current_writer_mode(), context_.settings().words_per_page(), current_words);
    screenplay_project_lines_ = int(_stats_cache->screenplay_project_lines);
    _refresh_stats_display();
    update_scene_title();
    if (context_.outliner_model().stats_mode())
        window_.outliner_view()->viewport()->update();
    emit stats_recounted();
}

void WriterController::_refresh_stats_display()
{
    if (!_stats_cache)
        return;
    int controls = 0;
    for (int i = 0; i < page_->stats_bar->layout()->count(); ++i)
        if (QWidget* widget = page_->stats_bar->layout()->itemAt(i)->widget();
            widget && widget != page_->stats_right_group)
            controls +=
                std::max(widget->sizeHint().width(), widget->minimumWidth()) + page_->stats_bar->layout()->spacing();
    const int room = std::max(0, page_->stats_bar->width() - controls - CONTROLS_ALLOWANCE);

    const QList<QStringList> tiers = stats_label_tiers(*_stats_cache, {get_structure_label(QStringLiteral("Scene")),
                                                                       get_structure_label(QStringLiteral("Chapter")),
                                                                       get_structure_label(QStringLiteral("Book"))});
    // The widest row whose labels fit; measured as laid out, so their style's padding counts.
    for (const QStringList& tier : tiers) {
        _show_stats_row(tier);
        if (room == 0 || page_->stats_right_group->sizeHint().width() <= room)
            break;
    }
    page_->stats_right_group->setVisible(context_.outliner_model().stats_mode() && page_->stats_bar->isVisible());
}

void WriterController::_show_stats_row(const QStringList& pieces)
{
    QLayout* row = page_->stats_right_group->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            auto* separator = new QLabel(QStringLiteral("|"));
            separator->setStyleSheet(SEPARATOR_STYLE);
            row->addWidget(separator);
            separator->show();  // measured at once, as the layout would show it only later
        }
        auto* piece = new QLabel(pieces[i]);
        piece->setProperty(HINT_PROPERTY, true);
        piece->setStyleSheet(PIECE_STYLE);
        row->addWidget(piece);
        piece->show();
    }
    row->activate();
}

bool WriterController::eventFilter(QObject* watched, QEvent* event)
{
    if (page_ && watched == page_->stats_bar && event->type() == QEvent::Resize)
        stats_relayout_->start();
    return QObject::eventFilter(watched, event);
}

void WriterController::on_stats_mode_toggled(bool checked)
{
    page_->stats_right_group->setVisible(checked);
    // Labels that were hidden may hold old figures: count now rather than when the throttle allows.
    if (checked && window_.writer_tab_is_current())
        guarded(lcStats(), "update_stats after toggle failed:", [this] { stats_refresh_->run_now(); });
}

// ---- Zoom ----

void WriterController::_apply_zoom_to_editors(int percent)
{
    zoom_level_ = std::clamp(percent, MIN_ZOOM, MAX_ZOOM);
    guarded(lcZoom(), "Failed to apply zoom to book editor",
            [this] { page_->book_editor->set_zoom_level(zoom_level_); });
    guarded(lcZoom(), "Failed to apply zoom to screenplay editor",
            [this] { page_->screenplay_editor->set_zoom_level(zoom_level_); });
    _restyle_continuous_view();
    guarded(lcZoom(), "Failed to sync zoom combo", [this] {
        const QSignalBlocker block(page_->zoom_combo);
        const int preset = page_->zoom_combo->findData(zoom_level_);
        if (preset >= 0)
            page_->zoom_combo->setCurrentIndex(preset);
        else
            page_->zoom_combo->setEditText(QStringLiteral("%1%").arg(zoom_level_));
    });
}

void WriterController::zoom_by(int delta) { _apply_zoom_to_editors(zoom_level_ + delta); }
void WriterController::zoom_in() { zoom_by(ZOOM_KEY_STEP); }
void WriterController::zoom_out() { zoom_by(-ZOOM_KEY_STEP); }

void WriterController::zoom_reset()
{
    const qint64 preferred = context_.settings().integer("default_zoom_level", 100);
    _apply_zoom_to_editors(preferred >= MIN_ZOOM && preferred <= MAX_ZOOM ? int(preferred) : 100);
}

bool WriterController::zoom_wheel_step(int angle_delta)
{
    if (angle_delta != 0)
        zoom_by(angle_delta > 0 ? ZOOM_WHEEL_STEP : -ZOOM_WHEEL_STEP);
    return true;
}

void WriterController::_on_zoom_combo_activated(int index)
{
    const QVariant preset = page_->zoom_combo->itemData(index);
    if (preset.isValid())
        _apply_zoom_to_editors(preset.toInt());
    else
        _on_zoom_combo_edited();
}

void WriterController::_on_zoom_combo_edited()
{
    QString digits;
    for (const QChar c : page_->zoom_combo->currentText())
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const qint64 typed = digits.toLongLong(&ok);
    _apply_zoom_to_editors(ok ? int(std::min<qint64>(typed, MAX_ZOOM)) : zoom_level_);
}
