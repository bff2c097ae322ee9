// The compass beside the Writer's editors: a new panel for every scene the Writer shows, the
// Compass Editor and Writing Goals dialogs, the goals followed after every statistics refresh,
// and the compass's edits counted as changes of the project and stored before it is saved or
// closed.
#pragma once

#include "writer/compass_host.h"
#include "writer/compass_panel.h"
#include "writer/writing_goals_tracker.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CompassWindow;
class StudioContext;
class WriterController;
struct Scene;

class CompassController : public QObject, public CompassHost {
    Q_OBJECT
public:
    CompassController(WriterController& writer, StudioContext& context, CompassWindow& window,
                      QObject* parent = nullptr);

    // After the Writer's page is built: follows its scenes and statistics, and opens the Compass
    // Editor from a click on the compass header.
    void start();

    // The panel of the scene the Writer shows; none without a scene.
    QPointer<CompassPanel> cards_panel;

    // Builds the current panel's sections again (after its settings or the scene's cards changed).
    void rebuild();
    void open_compass_editor_dialog();
    void open_writing_goals();

    // CompassHost.
    Project& compass_project() override;
    QString get_structure_label(const QString& internal_name) const override;
    void choose_version(int version) override;
    void choose_status(const QString& status) override;
    void compass_changed_project() override;
    PendingEdits& pending_edits() override;
    void mark_planner_dirty() override;
    bool card_passes_filter(const Card& card) override;
    bool has_sources_tab() const override;
    void open_source(const QString& album, const QString& item_id) override;
    InsertsController* book_inserts() override;
    WritingGoalsTracker& goals_tracker() override { return tracker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A new panel when the Writer's scene is another than the panel's.
    void _follow_scene();
    void _show_panel_for(const std::shared_ptr<Scene>& scene);
    void _after_stats_refresh();
    // The goals dialog's OK: the compass shows the new choice, the figures follow.
    void _apply_goals();

    WriterController& writer_;
    StudioContext& context_;
    CompassWindow& window_;
    WritingGoalsTracker tracker_;
};
