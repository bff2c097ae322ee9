// The Writer host's side of the continuous view and of structural changes: the view made on first
// use, its edits counted as unsaved work and written back with the single editors, its blocks
// following the single editors' zoom and fonts, the editors the writer sees for the Finder, the
// editors brought back in step with the model after a merge or split (or its undo), and the
// display scope restored after a project is opened.
#include "writer/writer_controller.h"

#include "model/project.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/screenplay_tool_binding.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_struct_ops.h"
#include "writer/writer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcContinuous, "writer.continuous")

AggregateView& WriterController::_ensure_aggregate_view()
{
    if (!aggregate_view_) {
        aggregate_view_ = new AggregateView(*this, page_->book_editor->scene_view);
        aggregate_view_->set_separator_lines_visible(project().aggregate_separator_lines);
        page_->book_editor->scene_layout->addWidget(aggregate_view_, 1);
        aggregate_view_->hide();
    }
    return *aggregate_view_;
}

AggregateView* WriterController::aggregate_view() const { return aggregate_view_; }

bool WriterController::continuous_view_shown() const
{
    return _display_scope != QLatin1String("Scene") && aggregate_view_ && !aggregate_view_->isHidden();
}

void WriterController::reveal_current_scene()
{
    if (current_scene_ && continuous_view_shown())
        aggregate_view_->scroll_to_scene(current_scene_);
}

void WriterController::write_back_all_editors()
{
    if (aggregate_view_)
        aggregate_view_->flush_all();
    flush_writer_editors();
}

void WriterController::note_continuous_view_edit() { context_.session().mark_project_changed(); }

void WriterController::_follow_look_in_continuous_view()
{
    SceneEditor* single = page_->book_editor;
    // Connected after the single editor's own handlers, so the blocks follow what it took.
    for (QComboBox* chooser : {single->fonts, single->fontsize})
        connect(chooser, &QComboBox::currentTextChanged, this, &WriterController::_restyle_continuous_view);
    connect(page_->screenplay_tools, &ScreenplayToolBinding::font_chosen, this,
            &WriterController::_on_screenplay_font_chosen);
    connect(single->fixed_width_check, &QCheckBox::toggled, this, [this] {
        if (continuous_view_shown())
            aggregate_view_->refresh_page_layout();
    });
}

void WriterController::_on_screenplay_font_chosen(const QString& family)
{
    ScreenplayEdit& script = *page_->screenplay_editor;
    {
        // A look, not an edit: the single editor may hold a scene a block has changed since, and
        // its words neither wait to be stored nor to be counted again.
        const QScopedValueRollback restyling(_suspend_content_save, true);
        screenplay_binding_.restyle(*script.document(), [&] { script._on_font_changed(family); });
    }
    if (script.current_font_family != family)
        return;
    // The family is the whole script's and the project's; the blocks follow the single editor.
    project().screenplay_font_family = family;
    context_.session().mark_project_changed();
    if (continuous_view_shown())
        guarded(lcContinuous(), "The continuous view could not follow the script font",
                [this] { aggregate_view_->follow_script_font(); });
}

void WriterController::_restyle_continuous_view()
{
    if (continuous_view_shown())
        guarded(lcContinuous(), "The continuous view could not follow the editors' look",
                [this] { aggregate_view_->follow_writer_look(); });
}

QList<QTextEdit*> WriterController::shown_text_editors(const QString& term)
{
    if (!continuous_view_shown()) {
        QTextEdit* single = active_text_editor();
        return single ? QList<QTextEdit*>{single} : QList<QTextEdit*>{};
    }
    QList<QTextEdit*> editors;
    if (current_scene_)
        for (const SceneBlockWidget* block : aggregate_view_->blocks_holding(term, current_scene_.get()))
            editors.append(block->inner());
    return editors;
}

QTextEdit* WriterController::active_text_editor()
{
    if (!page_ || !current_scene_)
        return nullptr;
    if (continuous_view_shown()) {
        const SceneBlockWidget* block = aggregate_view_->built_block_of(current_scene_.get());
        return block ? block->inner() : nullptr;
    }
    if (current_writer_mode() == QLatin1String("Script"))
        return page_->screenplay_editor;
    return page_->book_editor->editor;
}

void WriterController::reveal_caret(QTextEdit& editor)
{
    if (&editor == page_->book_editor->editor) {
        page_->book_editor->scroll_caret_into_view();  // the editor grows with its text; its page scrolls
        return;
    }
    if (aggregate_view_)
        for (const SceneBlockWidget* block : aggregate_view_->blocks())
            if (block->inner() == &editor) {
                aggregate_view_->reveal_caret(*block);
                return;
            }
    editor.ensureCursorVisible();
}

bool WriterController::typewriter_mode_enabled() const { return auto_scroll_->typewriter_mode_enabled(); }

bool WriterController::take_writer_enter() { return auto_scroll_->take_enter(); }

CommandHost& WriterController::command_host() const { return window_.command_host(); }

QWidget* WriterController::dialog_parent() const { return page_ ? page_->window() : nullptr; }

void WriterController::show_status_message(const QString& text, int timeout_ms) const
{
    window_.show_status_message(text, timeout_ms);
}

void WriterController::split_scene_at_cursor(const std::shared_ptr<Scene>& scene, QTextEdit& editor, QPoint click_pos,
                                             const QString& mode)
{
    WriterStructOps(*this).split_scene_at_cursor(scene, editor, click_pos, mode);
}

void WriterController::follow_structure_change(const QList<std::shared_ptr<Scene>>& changed,
                                               const std::shared_ptr<Scene>& fallback)
{
    if (aggregate_view_) {
        guarded(lcContinuous(), "The continuous view could not follow the change", [&] {
            aggregate_view_->rebuild_if_active();
            aggregate_view_->reload_scenes(changed);
        });
    }
    const Project& project = this->project();
    const auto in_project = [&project](const std::shared_ptr<Scene>& scene) {
        return scene && locate_scene(project, scene.get()).has_value();
    };
    std::shared_ptr<Scene> shown = current_scene_;
    if (shown && !in_project(shown))
        shown = in_project(fallback) ? fallback : nullptr;
    if (!shown) {
        if (current_scene_) {  // the scene left the project and nothing took its place
            current_scene_.reset();
            load_scene_content();
        }
        return;
    }
    const bool moved = shown != current_scene_;
    // The outliner was rebuilt: its row for the scene is made current again, loading nothing.
    sync_sidebar_to_scene(shown);
    if (moved || changed.contains(shown))
        load_version_content(shown->current_version);
    if (moved && continuous_view_shown())
        aggregate_view_->scroll_to_scene(shown);
}

void WriterController::_restore_display_scope(int attempt)
{
    guarded(lcContinuous(), "restore display scope failed", [&] {
        const QString scope = project().display_scope;
        if (scope.isEmpty() || scope == QLatin1String("Scene")) {
            if (_display_scope != QLatin1String("Scene"))
                _set_display_scope(QStringLiteral("Scene"));
            return;
        }
        if (_display_scope != scope || !continuous_view_shown()) {
            std::shared_ptr<Scene> anchor = current_scene_ ? current_scene_ : first_scene_of(project());
            if (anchor)
                _set_display_scope(scope, anchor);
        } else if (!scope_refreshed_after_open_) {
            scope_refreshed_after_open_ = true;
            AggregateView* view = aggregate_view_.data();
            ClockTimer::single_shot(SCOPE_RESTORE_REFRESH_MS, view, [view] { view->replicate_chapter_refresh(); });
        }
        if (attempt + 1 < SCOPE_RESTORE_ATTEMPTS)
            ClockTimer::single_shot(SCOPE_RESTORE_INTERVAL_MS, this,
                                    [this, attempt] { _restore_display_scope(attempt + 1); });
    });
}
