// The zoom of the Writer's editors: the zoom choice in the writer bar, the zoom keys and
// Ctrl+wheel. The zoom is a view setting of this run, never stored in the project.
#include "app/main_window.h"

#include "platform/guarded.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>

// Log category for failures while a zoom level is applied to the editors or shown in the combo.
Q_LOGGING_CATEGORY(lcZoom, "app.zoom")

namespace {

constexpr int MIN_ZOOM = 50;
constexpr int MAX_ZOOM = 200;
constexpr int ZOOM_KEY_STEP = 10;
constexpr int ZOOM_WHEEL_STEP = 5;

}  // namespace

void MainWindow::_apply_zoom_to_editors(int percent)
{
    // The sum from a key or wheel step may overshoot, so it is clamped here: 195 + 10 gives 200,
    // and 50 - 5 stays 50.
    zoom_level = std::clamp(percent, MIN_ZOOM, MAX_ZOOM);
    guarded(lcZoom(), "Failed to apply zoom to book editor", [this] { book_editor->set_zoom_level(zoom_level); });
    guarded(lcZoom(), "Failed to apply zoom to screenplay editor",
            [this] { screenplay_editor->set_zoom_level(zoom_level); });
    guarded(lcZoom(), "Failed to sync zoom combo", [this] {
        // Signals are blocked so that showing the level in the combo does not count as a new
        // choice. A level with no preset, such as one reached by a wheel step, is written as text
        // instead.
        const QSignalBlocker block(zoom_combo);
        const int preset = zoom_combo->findData(zoom_level);
        if (preset >= 0)
            zoom_combo->setCurrentIndex(preset);
        else
            zoom_combo->setEditText(QStringLiteral("%1%").arg(zoom_level));
    });
}

void MainWindow::zoom_by(int delta) { _apply_zoom_to_editors(zoom_level + delta); }
void MainWindow::zoom_in() { zoom_by(ZOOM_KEY_STEP); }
void MainWindow::zoom_out() { zoom_by(-ZOOM_KEY_STEP); }

void MainWindow::zoom_reset()
{
    const qint64 preferred = settings.integer("default_zoom_level", 100);
    // An out-of-range preference falls back to 100 and is not clamped: 300 gives 100, not 200. The
    // range is checked before the narrowing to int.
    _apply_zoom_to_editors(preferred >= MIN_ZOOM && preferred <= MAX_ZOOM ? int(preferred) : 100);
}

bool MainWindow::zoom_wheel_step(int angle_delta)
{
    // Only the sign of the wheel movement counts, so 15 and 120 both add 5.
    if (angle_delta != 0)
        zoom_by(angle_delta > 0 ? ZOOM_WHEEL_STEP : -ZOOM_WHEEL_STEP);
    return true;
}

void MainWindow::_on_zoom_combo_activated(int index)
{
    const QVariant preset = zoom_combo->itemData(index);
    if (preset.isValid())
        _apply_zoom_to_editors(preset.toInt());
    else
        _on_zoom_combo_edited();
}

void MainWindow::_on_zoom_combo_edited()
{
    // Keeps the digits alone: "125 %" gives 125, and "12.5" also gives 125. Without digits, or
    // with too many for 64 bits, the current level is applied again.
    QString digits;
    for (const QChar c : zoom_combo->currentText())
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const qint64 typed = digits.toLongLong(&ok);
    _apply_zoom_to_editors(ok ? int(std::min<qint64>(typed, MAX_ZOOM)) : zoom_level);
}
