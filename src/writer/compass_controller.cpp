/*
 * Keeps the compass panel in step with the writer's current scene, and serves as the panel's host
 * by passing its requests on to the session, the writer page or the window. The page must exist
 * before `start` is called, because that is where its header is watched and the first panel is put
 * in. From then on a scene change swaps the panel, while a recount of the statistics goes to the
 * goal tracker first and then refreshes the panel. Applied changes to goals or compass settings
 * mark the project changed and rebuild the panel.
 */
#include "writer/compass_controller.h"

#include "model/app_settings.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/compass_editor_dialog.h"
#include "writer/compass_panel.h"
#include "writer/compass_window.h"
#include "writer/goal_toast.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_page.h"
#include "writer/writer_controller.h"
#include "writer/writing_goals_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCompassHost, "writer.compass.host")

CompassController::CompassController(WriterController& writer, StudioContext& context, CompassWindow& window,
                                     QObject* parent)
    : QObject(parent), writer_(writer), context_(context), window_(window),
      tracker_({.project = [&context]() -> Project& { return context.session().project(); },
                .words_per_page = [&context] { return context.settings().words_per_page(); },
                .structure_label = [&writer](const QString& level) { return writer.get_structure_label(level); }})
{
    // The tracker's callbacks ask the session for the project on each call, so they reach the new
    // one without being set again. Only the totals kept from the old project have to go.
    connect(&context_.session(), &ProjectSession::project_replaced, this, [this] { tracker_.forget_totals(); });
}

void CompassController::start()
{
    connect(&writer_, &WriterController::current_scene_changed, this, &CompassController::_follow_scene);
    connect(&writer_, &WriterController::stats_recounted, this, &CompassController::_after_stats_refresh);
    writer_.page()->compass_header->installEventFilter(this);
    // Connecting does not repeat earlier signals, so a scene that is already open is picked up
    // here.
    _follow_scene();
}

bool CompassController::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for mouse events. Returning
    // true keeps the release from reaching the header itself.
    if (watched == writer_.page()->compass_header && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        open_compass_editor_dialog();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CompassController::_follow_scene()
{
    const std::shared_ptr<Scene>& scene = writer_.current_scene();
    // The panel stays when the signal names the scene it already shows, so its widgets are not
    // rebuilt for nothing.
    if (cards_panel && cards_panel->scene() == scene)
        return;
    _show_panel_for(scene);
}

void CompassController::_show_panel_for(const std::shared_ptr<Scene>& scene)
{
    if (cards_panel) {
        // Edits are committed while the panel still exists. It is hidden at once because
        // `deleteLater` waits for the event loop, and until then the old panel would show beside
        // the new one. The pointer is cleared for the same reason: the object is still alive, but
        // must no longer be used as the current panel.
        cards_panel->commit_edits();
        cards_panel->hide();
        cards_panel->deleteLater();
        cards_panel.clear();
    }
    if (!scene)
        return;
    cards_panel = new CompassPanel(scene, *this);
    // The cast is not checked at run time, so the container's layout has to be a QVBoxLayout.
    // Index 0 puts the panel above whatever else it holds, and inserting it also gives it a
    // parent.
    auto* container = static_cast<QVBoxLayout*>(writer_.page()->cards_panel_container->layout());
    container->insertWidget(0, cards_panel);
}

void CompassController::rebuild()
{
    if (cards_panel)
        cards_panel->rebuild();
}

void CompassController::_after_stats_refresh()
{
    // Only the goal tracking and its toast are inside the try block, so the panel's progress is
    // still refreshed after a failure there. Catching here also keeps the exception from passing
    // through Qt's signal delivery.
    try {
        if (const std::optional<GoalNotice> notice = tracker_.after_stats_refresh(writer_.current_scene()))
            GoalToast::show_notice(writer_.page()->window(), notice->title, notice->text);
    } catch (const std::exception& e) {
        qCWarning(lcCompassHost) << "Following the writing goals failed:" << e.what();
    }
    if (cards_panel)
        cards_panel->refresh_writing_progress();
}

void CompassController::open_compass_editor_dialog()
{
    CompassEditorDialog dialog(
        compass_project().compass_settings, [this](const QString& level) { return get_structure_label(level); },
        [this] {
            context_.session().mark_project_changed();
            rebuild();
        },
        writer_.page()->window());
    // `exec` returns only once the dialog is closed, so the dialog can live on the stack.
    dialog.exec();
}

void CompassController::open_writing_goals()
{
    try {
        WritingGoalsDialog dialog(tracker_, [this] { _apply_goals(); }, writer_.page()->window());
        dialog.exec();
    } catch (const std::exception& e) {
        qCWarning(lcCompassHost) << "Could not open Writing Goals:" << e.what();
    }
}

void CompassController::_apply_goals()
{
    context_.session().mark_project_changed();
    rebuild();
    // The statistics are updated only when a scene is open to count.
    if (writer_.current_scene())
        writer_.update_stats();
}

Project& CompassController::compass_project() { return context_.session().project(); }

QString CompassController::get_structure_label(const QString& internal_name) const
{
    return writer_.get_structure_label(internal_name);
}

// Versions count from 1 and combo entries from 0, so version 1 selects index 0.
void CompassController::choose_version(int version) { writer_.page()->version_combo->setCurrentIndex(version - 1); }

// In a combo box that is not editable, a status missing from its list leaves the choice as it was.
void CompassController::choose_status(const QString& status) { writer_.page()->status_combo->setCurrentText(status); }

void CompassController::compass_changed_project() { context_.session().mark_project_changed(); }

PendingEdits& CompassController::pending_edits() { return context_.session().pending_edits(); }

void CompassController::mark_planner_dirty() { window_.mark_planner_dirty(); }

bool CompassController::card_passes_filter(const Card& card) { return window_.card_passes_planner_filter(card); }

bool CompassController::has_sources_tab() const { return window_.compass_has_sources_tab(); }

InsertsController* CompassController::book_inserts()
{
    // Callers must expect null: it is returned outside Book mode, without a page, and when the
    // active editor is absent or of another type, as `qobject_cast` gives null for both.
    if (writer_.current_writer_mode() != QLatin1String("Book") || !writer_.page())
        return nullptr;
    auto* editor = qobject_cast<PersistentFontTextEdit*>(writer_.page()->book_editor->active_editor());
    return editor ? editor->inserts_controller() : nullptr;
}

void CompassController::open_source(const QString& album, const QString& item_id)
{
    // A failed jump is only logged, at debug level, and the exception does not reach the caller.
    try {
        window_.open_source_item(album, item_id);
    } catch (const std::exception& e) {
        qCDebug(lcCompassHost) << "Jump to a source failed:" << e.what();
    }
}

#include "moc_compass_controller.cpp"
