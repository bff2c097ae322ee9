// The main window's side of the Designer tab: builds the tab's page when the lazy tab asks, keeps
// the design and the project in line (a waiting design is imported once the page exists, New and
// Open replace it, every save stores it) and runs the work of each visit to the tab.
#pragma once

#include "app/designer_widget.h"
#include "designer/designer_state.h"
#include "platform/json.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class DesignerHost;
class ProjectSession;
class QItemSelectionModel;
class QUndoStack;

class DesignerTabHost : public QObject {
    Q_OBJECT
public:
    static constexpr int PENDING_IMPORT_DELAY_MS = 100;
    // After the steps an import defers (connectors at once, frame labels after 100 ms).
    static constexpr int SETTLED_DESIGN_DELAY_MS = 150;
    // The share of one event-loop turn that building a waiting design's items may take.
    static constexpr double BUILD_SLICE_MS = 20;
    // The page previews' fonts are registered a few per turn from then on, so that the flush on
    // entering the Designer or the Publisher rarely has any left to do at once.
    static constexpr int PREVIEW_FONTS_PRELOAD_MS = 3000;

    DesignerTabHost(ProjectSession& session, DesignerHost& host, QItemSelectionModel& outliner_selection,
                    QObject* parent = nullptr);

    // The lazy tab's factory.
    DesignerWidget* make_widget();
    // The page is in its tab: the design waiting for it comes in a little later.
    void on_built(DesignerWidget& widget);
    // The page, once built.
    DesignerWidget* widget() const { return widget_; }

    // Imports the project's waiting design into the built page; the design stays waiting, for the
    // save to write, unless the import succeeded. False when nothing was imported.
    bool import_pending_state();
    // The project's design was replaced by a template's: it waits, for the built page to import a
    // little later or for the page to be built.
    void take_template_design();
    // Each entry into the tab: the canvas takes the focus, the content shown is drawn on its
    // layout with every layer's visibility applied, and dynamic texts follow the project.
    void on_entered(DesignerWidget& widget);
    // Dynamic texts show the object current in the outliner; while the tab is hidden they wait
    // for the next entry.
    void refresh_dynamic_texts();
    // Once per window: registers every preview font still missing, now. The Designer's page,
    // the Publisher and Quick Publish draw with them.
    void ensure_preview_fonts_flushed();

private:
    void _on_project_replaced(bool new_project);
    void _store_for_save();
    void _show_design(const ordered_json& state, PrebuiltItems* prebuilt = nullptr);
    void _import_pending_later(DesignerWidget& widget);
    void _build_pending_slice();
    void _note_settled_design();
    void _continue_settled_export();
    // While the tab is shown, the design items linked to the outline follow its selection.
    void _update_linked_objects();
    // A design just taken in opens at the top of its first page, once the tab shows it.
    void _place_view_if_due();

    ProjectSession& session_;
    DesignerHost& host_;
    QItemSelectionModel& outliner_selection_;
    bool preview_fonts_flushed_ = false;
    QPointer<DesignerWidget> widget_;
    // A New project's design gets its first page when it is imported.
    bool default_page_wanted_ = false;
    bool view_placement_due_ = false;  // a design came in since the canvas last showed one
    // The design as last imported and settled or stored: drawing is no undo step, so a design that
    // differs from it is what tells that the design changed. None while an import settles.
    std::optional<ordered_json> stored_design_;
    std::unique_ptr<StateExport> settling_export_;  // the copy above while it is being written
    // The waiting design's items, built a slice per turn before the import places them.
    std::unique_ptr<PrebuiltItems> prebuilt_;
};
