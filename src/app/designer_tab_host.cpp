#include "app/designer_tab_host.h"

#include "app/designer_widget.h"
#include "designer/canvas_view.h"
#include "designer/color_panel.h"
#include "designer/content_manager.h"
#include "designer/draw_main_window.h"
#include "designer/layout_manager.h"
#include "designer/preview_fonts.h"
#include "outline/outliner_model.h"
#include "model/project.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "session/project_session.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>
#include <QLoggingCategory>
#include <QUndoStack>

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

DesignerTabHost::DesignerTabHost(ProjectSession& session, DesignerHost& host, QItemSelectionModel& outliner_selection,
                                 QObject* parent)
    : QObject(parent), session_(session), host_(host), outliner_selection_(outliner_selection)
{
    connect(&outliner_selection, &QItemSelectionModel::currentChanged, this, &DesignerTabHost::refresh_dynamic_texts);
    connect(&outliner_selection, &QItemSelectionModel::selectionChanged, this,
            &DesignerTabHost::_update_linked_objects);
    ClockTimer::single_shot(PREVIEW_FONTS_PRELOAD_MS, this, [] { load_preview_fonts_in_turns(); });
    connect(&session_, &ProjectSession::project_created, this, [this] { _on_project_replaced(true); });
    connect(&session_, &ProjectSession::project_opened, this, [this] { _on_project_replaced(false); });
    // Contents, layers, layouts and page settings change outside the undo history, so every save
    // takes the whole design afresh.
    session_.register_pending_edit_flush([this] { _store_for_save(); });
}

DesignerWidget* DesignerTabHost::make_widget()
{
    // The page previews need the preview fonts: they load in turns of their own between the tab's
    // build stages, so the catch-up once it is built has little or nothing left to do.
    if (!preview_fonts_flushed_)
        load_preview_fonts_in_turns(PREVIEW_FONT_TURN_MS, 0);
    return new DesignerWidget(host_, session_.undo_stack());
}

void DesignerTabHost::on_built(DesignerWidget& widget)
{
    widget_ = &widget;
    ensure_preview_fonts_flushed();
    DrawMainWindow& draw_main = widget.draw_main();
    connect(&draw_main, &DrawMainWindow::text_typed, &session_, &ProjectSession::mark_project_changed);
    draw_main.content_manager->set_link_candidates(
        [this] { return OutlinerModel::selected_ids_with_ancestors(outliner_selection_); });
    PendingEdits& sidebar_edits = draw_main.sidebar_edits;
    connect(&sidebar_edits, &PendingEdits::waiting_changed, &session_, [this, &sidebar_edits] {
        if (sidebar_edits.any_waiting())
            session_.mark_project_changed();
    });
    if (session_.designer_state_pending())
        _import_pending_later(widget);
}

void DesignerTabHost::_import_pending_later(DesignerWidget& widget)
{
    ClockTimer::single_shot(PENDING_IMPORT_DELAY_MS, &widget, [this] { _build_pending_slice(); });
}

// A large design would hold the window while its items are built: they are built a slice per turn
// first, afresh when the waiting design is replaced meanwhile, and the import only places them.
void DesignerTabHost::_build_pending_slice()
{
    const std::optional<SharedRecord>& record = session_.project().designer_state_cached;
    if (!widget_ || !session_.designer_state_pending() || !record) {
        import_pending_state();
        return;
    }
    if (!prebuilt_ || &prebuilt_->state() != &record->read())
        prebuilt_ = std::make_unique<PrebuiltItems>(record->share());
    if (prebuilt_->build_for(BUILD_SLICE_MS))
        QTimer::singleShot(0, widget_, [this] { _build_pending_slice(); });
    else
        import_pending_state();
}

bool DesignerTabHost::import_pending_state()
{
    if (!widget_ || !session_.designer_state_pending())
        return false;
    const Project& project = session_.project();
    const std::unique_ptr<PrebuiltItems> prebuilt = std::move(prebuilt_);
    return guarded(lcWindow(), "Designer: importing the waiting design failed:", [&] {
        static const ordered_json NO_DESIGN = ordered_json::object();
        const ordered_json& state = project.designer_state_cached ? project.designer_state_cached->read() : NO_DESIGN;
        _show_design(state, prebuilt && &prebuilt->state() == &state ? prebuilt.get() : nullptr);
        session_.designer_state_imported();
    });
}

void DesignerTabHost::take_template_design()
{
    session_.hold_designer_state_for_designer();
    if (widget_)
        _import_pending_later(*widget_);
}

void DesignerTabHost::_on_project_replaced(bool new_project)
{
    default_page_wanted_ = new_project;
    import_pending_state();
}

// The import empties the one undo history: work that was unsaved only by its undo steps must stay
// unsaved once they are gone.
void DesignerTabHost::_show_design(const ordered_json& state, PrebuiltItems* prebuilt)
{
    const bool unsaved = session_._is_project_dirty();
    DrawMainWindow& draw_main = widget_->draw_main();
    widget_->show_design(state, prebuilt);
    if (std::exchange(default_page_wanted_, false)) {
        draw_main.add_default_page();
        // The first page is where a new design starts, not a step to undo.
        session_.undo_stack().clear();
    }
    if (unsaved)
        session_.mark_project_changed();
    view_placement_due_ = true;
    _place_view_if_due();
    stored_design_.reset();
    settling_export_.reset();
    ClockTimer::single_shot(SETTLED_DESIGN_DELAY_MS, widget_, [this] { _note_settled_design(); });
}

void DesignerTabHost::_note_settled_design()
{
    if (!widget_ || session_.designer_state_pending())
        return;
    settling_export_ = widget_->draw_main().start_state_export();
    _continue_settled_export();
}

// The copy is written a slice per turn: in one turn, a large design would hold the window.
void DesignerTabHost::_continue_settled_export()
{
    if (!settling_export_)
        return;
    if (settling_export_->write_for(BUILD_SLICE_MS)) {
        QTimer::singleShot(0, widget_, [this] { _continue_settled_export(); });
        return;
    }
    stored_design_ = std::exchange(settling_export_, nullptr)->take_state();
}

void DesignerTabHost::_store_for_save()
{
    // While a design waits, the project's record is the design; the page's is not yet.
    if (!widget_ || session_.designer_state_pending())
        return;
    widget_->draw_main().sidebar_edits.store_all();
    settling_export_.reset();
    ordered_json design = widget_->draw_main().export_state();
    // A design changed since it was last stored is unsaved work, which Close and Open ask about.
    if (stored_design_ && *stored_design_ != design)
        session_.mark_project_changed();
    stored_design_ = design;
    session_.project().designer_state_cached = std::move(design);
}

void DesignerTabHost::on_entered(DesignerWidget& widget)
{
    DrawMainWindow& draw_main = widget.draw_main();
    guarded(lcWindow(), "Designer: entering the tab failed:", [&] {
        draw_main.canvas->setFocus();
        draw_main.set_mode(QStringLiteral("designer"));
        ContentManager& contents = *draw_main.content_manager;
        LayoutManager& layouts = *draw_main.layout_manager;
        const ContentRecord* target = contents.current_content();
        if (!target && !contents.contents.isEmpty())
            target = &contents.contents.first();
        if (!target) {
            contents._update_visibility();
            if (const std::optional<QString> first = layouts.first_layout_id())
                layouts.switch_layout(first);
            return;
        }
        std::optional<QString> layout_id = target->layout_id;
        if (!layout_id)
            layout_id = layouts.current_layout_id ? layouts.current_layout_id : layouts.first_layout_id();
        // Entered afresh, the content starts on its first layer.
        const QString content_id = target->id;
        contents.current_content_id.reset();
        contents.switch_content(content_id);
        layouts.switch_layout(layout_id);
        draw_main.force_full_visibility_filter();
    });
    guarded(lcWindow(),
            "Designer: refreshing dynamic texts on entering failed:", [&] { draw_main.refresh_dynamic_text(); });
    _place_view_if_due();
}

void DesignerTabHost::_place_view_if_due()
{
    // Hidden, the canvas has no size of its own yet to centre in.
    if (!view_placement_due_ || !widget_ || !host_.designer_tab_current() || !widget_->isVisible())
        return;
    view_placement_due_ = false;
    widget_->draw_main().show_top_of_first_page();
}

void DesignerTabHost::ensure_preview_fonts_flushed()
{
    if (preview_fonts_flushed_)
        return;
    QElapsedTimer timer;
    timer.start();
    preview_fonts_flushed_ =
        guarded(lcWindow(), "Designer: flushing the preview fonts failed:", [] { ensure_preview_fonts_loaded(); });
    if (preview_fonts_flushed_)
        qCInfo(lcWindow).noquote() << QStringLiteral("preview fonts flushed in %1ms (synchronous catch-up)")
                                          .arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 0);
}

void DesignerTabHost::_update_linked_objects()
{
    if (!widget_ || !host_.designer_tab_current())
        return;
    guarded(lcWindow(), "Designer: following the outliner selection failed:", [this] {
        DrawMainWindow& draw_main = widget_->draw_main();
        draw_main.content_manager->_update_visibility();
        draw_main.update_link_button_from_selection();
    });
}

void DesignerTabHost::refresh_dynamic_texts()
{
    if (!widget_)
        return;
    guarded(lcWindow(), "Designer: refreshing dynamic texts failed:", [this] {
        widget_->draw_main().color_panel->on_refresh_clicked();
    });
}
