#include "writer/retreat_mode.h"

#include "platform/clock.h"
#include "platform/guarded.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_page.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcRetreat, "writer.retreat")

namespace {

// The layout settles over a few turns after the chrome changes; the editors re-measure on each.
constexpr int LAYOUT_REFRESH_DELAYS_MS[] = {0, 50, 150};

bool piece_shown(const RetreatPiece& piece)
{
    if (piece.is_toggle)
        return static_cast<QAbstractButton*>(piece.widget.data())->isChecked();
    return !piece.widget->isHidden();
}

void show_piece(const RetreatPiece& piece, bool shown)
{
    if (!piece.is_toggle) {
        piece.widget->setVisible(shown);
        return;
    }
    // Set only when different: a toggle's handler re-lays out its pane.
    auto* button = static_cast<QAbstractButton*>(piece.widget.data());
    if (button->isChecked() != shown)
        button->setChecked(shown);
}

}  // namespace

RetreatPiece RetreatPiece::unchecked(const QString& key, QAbstractButton* button) { return {key, button, true}; }

RetreatMode::RetreatMode(WriterPage& page, WriterAutoScroll& auto_scroll, QObject* parent)
    : QObject(parent), page_(&page), auto_scroll_(auto_scroll)
{
    connect(page.book_editor, &SceneEditor::exit_retreat_requested, this, &RetreatMode::toggle_retreat_mode);
    connect(page.exit_retreat_button, &QToolButton::clicked, this, &RetreatMode::toggle_retreat_mode);
}

void RetreatMode::toggle_retreat_mode()
{
    if (_retreat_active)
        exit_retreat_mode();
    else
        enter_retreat_mode();
}

void RetreatMode::enter_retreat_mode()
{
    if (_retreat_active || !page_)
        return;
    if (window_.show_writer_tab) {
        window_.show_writer_tab();
        QCoreApplication::processEvents();
    }
    QMap<QString, bool> snapshot;
    const QList<RetreatPiece> chrome = window_.chrome ? window_.chrome() : QList<RetreatPiece>{};
    for (const RetreatPiece& piece : chrome) {
        if (!piece.widget)
            continue;
        const bool shown = piece_shown(piece);
        snapshot.insert(piece.key, shown);
        if (shown)
            show_piece(piece, false);
    }
    _update_retreat_scene_labels(page_->scene_title_label->text());
    _set_retreat_scene_labels_visible(true);
    _set_exit_retreat_buttons_visible(true);
    _retreat_snapshot = snapshot;
    _retreat_active = true;
    _schedule_layout_refreshes();
    if (window_.show_status)
        window_.show_status(tr("Retreat mode — press Ctrl+R to exit"), ENTER_MESSAGE_MS);
}

void RetreatMode::exit_retreat_mode()
{
    if (!_retreat_active || !page_)
        return;
    const QList<RetreatPiece> chrome = window_.chrome ? window_.chrome() : QList<RetreatPiece>{};
    for (const RetreatPiece& piece : chrome)
        if (piece.widget && _retreat_snapshot.contains(piece.key))
            show_piece(piece, _retreat_snapshot.value(piece.key));
    _set_retreat_scene_labels_visible(false);
    _set_exit_retreat_buttons_visible(false);
    _retreat_snapshot.clear();
    _retreat_active = false;
    _schedule_layout_refreshes();
    if (window_.show_status)
        window_.show_status(tr("Retreat mode off"), EXIT_MESSAGE_MS);
}

void RetreatMode::_update_retreat_scene_labels(const QString& title)
{
    if (!page_)
        return;
    page_->book_editor->retreat_scene_label->setText(title);
    page_->retreat_scene_label->setText(title);
}

void RetreatMode::_set_toolbar_actions_visible(const QList<QAction*>& book, const QList<QAction*>& screenplay,
                                               bool visible, const char* failure)
{
    // Through the actions: a tool bar may ignore hiding the widget it hosts.
    for (const QList<QAction*>* actions : {&book, &screenplay})
        guarded(lcRetreat(), failure, [&] {
            for (QAction* action : *actions)
                action->setVisible(visible);
        });
}

void RetreatMode::_set_retreat_scene_labels_visible(bool visible)
{
    const SceneEditor& book = *page_->book_editor;
    _set_toolbar_actions_visible({book.retreat_scene_label_action, book.retreat_scene_label_separator},
                                 {page_->retreat_scene_label_action, page_->retreat_scene_label_separator}, visible,
                                 "Could not show or hide a Retreat scene label");
}

void RetreatMode::_set_exit_retreat_buttons_visible(bool visible)
{
    const SceneEditor& book = *page_->book_editor;
    _set_toolbar_actions_visible({book.exit_retreat_spacer_action, book.exit_retreat_btn_action},
                                 {page_->exit_retreat_spacer_action, page_->exit_retreat_button_action}, visible,
                                 "Could not show or hide an Exit Retreat Mode button");
}

void RetreatMode::_refresh_writer_editor_layout()
{
    if (!page_)
        return;
    guarded(lcRetreat(), "Could not refresh writer editor layout",
            [this] { page_->book_editor->_apply_layout_geometry(); });
    guarded(lcRetreat(), "Could not refresh writer auto-scroll padding", [this] { auto_scroll_.ensure_all_padding(); });
}

void RetreatMode::_schedule_layout_refreshes()
{
    for (const int delay : LAYOUT_REFRESH_DELAYS_MS)
        ClockTimer::single_shot(delay, this, [this] { _refresh_writer_editor_layout(); });
}

#include "moc_retreat_mode.cpp"
