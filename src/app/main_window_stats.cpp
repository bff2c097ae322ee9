// The Writer bar's live statistics: counted after edits and loads, and shown as the widest row of
// figures that fits beside the bar's controls.
#include "app/main_window.h"

#include "outline/outliner_tree_view.h"
#include "platform/clock.h"
#include "platform/trailing_throttle.h"
#include "writer/editor_module.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

constexpr int CONTROLS_ALLOWANCE = 24;
const QString PIECE_STYLE = QStringLiteral("color: #5d5d5d; padding: 3px 6px; font-size: 13px;");
const QString SEPARATOR_STYLE = QStringLiteral("color: #b5b5b5; padding: 3px 2px; font-size: 13px;");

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
    int controls = 0;
    for (int i = 0; i < stats_bar->layout()->count(); ++i)
        if (QWidget* widget = stats_bar->layout()->itemAt(i)->widget(); widget && widget != stats_right_group)
            controls += std::max(widget->sizeHint().width(), widget->minimumWidth()) + stats_bar->layout()->spacing();
    const int room = std::max(0, stats_bar->width() - controls - CONTROLS_ALLOWANCE);

    const QList<QStringList> tiers = stats_label_tiers(*_stats_cache, {get_structure_label(QStringLiteral("Scene")),
                                                                       get_structure_label(QStringLiteral("Chapter")),
                                                                       get_structure_label(QStringLiteral("Book"))});
    // The widest row whose labels fit; measured as laid out, so their style's padding counts.
    for (const QStringList& tier : tiers) {
        _show_stats_row(tier);
        if (room == 0 || stats_right_group->sizeHint().width() <= room)
            break;
    }
    stats_right_group->setVisible(stats_mode_enabled && stats_bar->isVisible());
}

void MainWindow::_show_stats_row(const QStringList& pieces)
{
    QLayout* row = stats_right_group->layout();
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
        piece->setStyleSheet(PIECE_STYLE);
        row->addWidget(piece);
        piece->show();
    }
    row->activate();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stats_bar && event->type() == QEvent::Resize && _stats_relayout)
        _stats_relayout->start();
    return QMainWindow::eventFilter(watched, event);
}
