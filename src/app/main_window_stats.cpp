// The Writer bar's live statistics: counted after edits and loads, and shown as the widest row of
// figures that fits beside the bar's controls.
#include "app/main_window.h"

#include "outline/outliner_tree_view.h"
#include "platform/trailing_throttle.h"
#include "writer/editor_module.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

namespace {

constexpr int CONTROLS_ALLOWANCE = 24;
constexpr int PIECE_PADDING = 18;
const QString PIECE_STYLE = QStringLiteral("color: #5d5d5d; padding: 3px 6px; font-size: 13px;");
const QString SEPARATOR_STYLE = QStringLiteral("color: #b5b5b5; padding: 3px 2px; font-size: 13px;");

int row_width(const QStringList& pieces, const QFontMetrics& metrics)
{
    int width = 0;
    for (const QString& piece : pieces)
        width += metrics.horizontalAdvance(piece) + PIECE_PADDING;
    return width + int(pieces.size() - 1) * metrics.horizontalAdvance(QStringLiteral(" | "));
}

}  // namespace

void MainWindow::update_stats()
{
    if (tabs->currentWidget() == writer_tab)
        _stats_refresh->request();
}

void MainWindow::_recount_stats()
{
    if (tabs->currentWidget() != writer_tab)
        return;
    // The open editor holds the current scene's words already; parsing its stored HTML would
    // cost a long scene a noticeable pause.
    std::optional<qint64> current_words;
    if (current_scene && _book_binding.scene == current_scene
        && _book_binding.version == current_scene->current_version)
        current_words = count_words(book_editor->editor->toPlainText());
    _stats_cache =
        _stats_counter.count(*project, current_scene, current_writer_mode(), words_per_page(), current_words);
    screenplay_project_lines = int(_stats_cache->screenplay_project_lines);
    book_project_words = _stats_cache->book_project_words;
    _refresh_stats_display();
    update_scene_title();
    if (stats_mode_enabled)
        outliner->viewport()->update();
}

void MainWindow::_refresh_stats_display()
{
    if (!_stats_cache)
        return;
    auto* row = qobject_cast<QHBoxLayout*>(stats_right_group->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int controls = 0;
    for (int i = 0; i < stats_bar->layout()->count(); ++i)
        if (QWidget* widget = stats_bar->layout()->itemAt(i)->widget(); widget && widget != stats_right_group)
            controls += widget->sizeHint().width() + stats_bar->layout()->spacing();
    const int room = std::max(0, stats_bar->width() - controls - CONTROLS_ALLOWANCE);

    const QList<QStringList> tiers = stats_label_tiers(*_stats_cache, {get_structure_label(QStringLiteral("Scene")),
                                                                       get_structure_label(QStringLiteral("Chapter")),
                                                                       get_structure_label(QStringLiteral("Book"))});
    const QFontMetrics metrics(font());
    QStringList shown = tiers.last();
    if (room == 0) {
        shown = tiers.first();
    } else {
        for (const QStringList& tier : tiers) {
            if (row_width(tier, metrics) <= room) {
                shown = tier;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            auto* separator = new QLabel(QStringLiteral("|"));
            separator->setStyleSheet(SEPARATOR_STYLE);
            row->addWidget(separator);
        }
        auto* piece = new QLabel(shown[i]);
        piece->setStyleSheet(PIECE_STYLE);
        row->addWidget(piece);
    }
    stats_right_group->setVisible(stats_mode_enabled && stats_bar->isVisible());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stats_bar && event->type() == QEvent::Resize && _stats_relayout)
        _stats_relayout->start();
    return QMainWindow::eventFilter(watched, event);
}
