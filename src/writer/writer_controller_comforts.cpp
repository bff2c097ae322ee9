// The Writer's comforts beside the statistics: the typewriter switch, the text colour, and the
// statistics bar that Retreat mode keeps hidden.
#include "writer/writer_controller.h"

#include "model/app_settings.h"
#include "platform/guarded.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/book_typography.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/retreat_mode.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_text_color.h"
#include "writer/writer_window.h"

#include <QLoggingCategory>

// Hands the typewriter calls to the auto-scroll and pushes the configured text colour into the two
// single editors, then into the continuous view's blocks if that view is shown. The colour steps
// run under separate guards, each with its own log message. The statistics bar is shown from here
// only while Retreat mode is off.
Q_LOGGING_CATEGORY(lcComforts, "writer.comforts")

void WriterController::note_writer_enter() { auto_scroll_->note_enter(); }

void WriterController::invalidate_typewriter_anchor(const QString& mode)
{
    auto_scroll_->_invalidate_typewriter_anchor(mode);
}

void WriterController::toggle_typewriter_mode(bool enabled)
{
    // Any mode other than "Script" counts as BOOK.
    auto_scroll_->toggle_typewriter_mode(
        enabled, current_writer_mode() == QLatin1String("Script") ? WriterAutoScroll::SCREENPLAY : WriterAutoScroll::BOOK);
}

void WriterController::apply_writer_text_color()
{
    if (!page_)
        return;
    guarded(lcComforts(), "apply_writer_text_color failed", [this] {
        const QColor colour(_writer_text_color_hex(context_.settings()));
        page_->book_editor->apply_text_color(colour);
        apply_editor_text_color(*page_->screenplay_editor, colour);
    });
    if (continuous_view_shown())
        guarded(lcComforts(), "apply_writer_text_color: the continuous view failed",
                [this] { aggregate_view_->apply_text_color(); });
}

void WriterController::_show_stats_bar()
{
    // Without a Retreat object the mode counts as off. While it is active the bar is left as it
    // is.
    if (!retreat_ || !retreat_->is_active())
        page_->stats_bar->show();
    // Set even in Retreat: a child of a hidden bar appears only once the bar does.
    page_->stats_right_group->setVisible(context_.outliner_model().stats_mode());
}
