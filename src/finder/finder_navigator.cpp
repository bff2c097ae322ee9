/*
 * Turns a double-clicked row into a move in the main window. The row's kind picks a handler, which
 * checks the target against the open project where it needs to, asks the host for the right tab
 * and then selects the thing there. For story rows the order is tab, outliner row, writing mode,
 * then delayed highlights, since the highlights apply to the text the Writer ends up showing. The
 * result is false when the target or its view cannot be reached.
 */
#include "finder/finder_navigator.h"

#include "finder/finder_host.h"
#include "finder/finder_result.h"
#include "finder/finder_writer_edits.h"
#include "model/project.h"
#include "outline/outliner_model.h"
#include "planning/planner_lookups.h"
#include "platform/clock.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QTreeView>

namespace {

// The book, act, chapter or scene with the id; no object when the project has none.
OutlineObject outline_object_with_id(const Project& project, const QString& id)
{
    for (const std::shared_ptr<Book>& book : project.books) {
        if (book->id == id)
            return book;
        for (const std::shared_ptr<Act>& act : book->acts) {
            if (act->id == id)
                return act;
            for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
                if (chapter->id == id)
                    return chapter;
                for (const std::shared_ptr<Scene>& scene : chapter->scenes)
                    if (scene->id == id)
                        return scene;
            }
        }
    }
    return {};
}

// "Script" or "Book" from the row's first label that names one; empty when none does.
QString mode_of_labels(const FinderResult& result)
{
    for (const QString& label : result.match_labels())
        for (const QString& mode : {QStringLiteral("Script"), QStringLiteral("Book")})
            if (label.startsWith(mode))
                return mode;
    return {};
}

}  // namespace

Project& FinderNavigator::_project() const { return context_.session().project(); }

bool FinderNavigator::_dispatch_navigation(const FinderResult& result)
{
    if (result.kind.startsWith(QLatin1String("writer_")))
        return _go_to_writer_object(result);
    if (result.kind == u"planner_card")
        return _go_to_card(result);
    // The lookup comes first, so a deleted work box leaves the current tab alone.
    if (result.kind == u"planner_workbox")
        return find_workbox_by_id(_project(), result.target.id) && host_.show_finder_tab("planner");
    if (result.kind == u"timeline" || result.kind == u"timeline_strip")
        return _go_to_timeline(result);
    if (result.kind == u"atlas_tag")
        return _go_to_atlas(result);
    if (result.kind.startsWith(QLatin1String("source_")))
        return host_.show_finder_tab("sources");
    return false;
}

bool FinderNavigator::_go_to_writer_object(const FinderResult& result)
{
    const OutlineObject object = outline_object_with_id(_project(), result.target.id);
    if (!identity(object))
        return false;
    host_.show_finder_tab("writer");
    if (!_select_outliner_row(object))
        return false;
    // Labels "Summary, Script v1" switch the Writer to Script; a row that matched only in a name,
    // summary or notes leaves the mode as it is.
    const QString mode = mode_of_labels(result);
    if (!mode.isEmpty() && writer_.current_writer_mode() != mode)
        writer_.select_mode(mode);
    _follow_with_highlights(result);
    return true;
}

void FinderNavigator::_follow_with_highlights(const FinderResult& result)
{
    // The callbacks capture the edits object and not the navigator, and the timer drops them when
    // lifetime_ is gone.
    FinderWriterEdits& edits = edits_;
    if (mode_of_labels(result).isEmpty()) {
        ClockTimer::single_shot(HIGHLIGHT_DELAY_MS, &lifetime_, [&edits] { edits.clear_highlights(); });
        return;
    }
    // Copied because the row may no longer exist when the timer fires.
    const QString term = result.term;
    ClockTimer::single_shot(HIGHLIGHT_DELAY_MS, &lifetime_, [&edits, term] { edits._highlight_in_writer(term); });
    // A second pass, added to the first and not replacing it, for a view still being built at 50
    // ms.
    if (writer_.display_scope() != QLatin1String("Scene"))
        ClockTimer::single_shot(WIDE_SCOPE_HIGHLIGHT_DELAY_MS, &lifetime_,
                                [&edits, term] { edits._highlight_in_writer(term); });
}

bool FinderNavigator::_go_to_card(const FinderResult& result)
{
    const FoundCard found = find_card_by_id(_project(), result.target.id);
    if (!found)
        return false;
    if (!host_.show_finder_tab("planner"))
        host_.show_finder_tab("writer");
    // Only a card held by a scene has an outliner row to select; for other cards the selection
    // stays put, and the card still counts as found.
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&found.container))
        _select_outliner_row(*scene);
    return true;
}

bool FinderNavigator::_go_to_timeline(const FinderResult& result)
{
    // Strip rows come here too, because their target id is the name of the timeline that holds
    // them.
    if (!_project().timelines.find(result.target.id) || !host_.show_finder_tab("timeline"))
        return false;
    host_.choose_timeline(result.target.id);
    return true;
}

bool FinderNavigator::_go_to_atlas(const FinderResult& result)
{
    // A category row has no tag to show, so it opens the Atlas tab itself, as does a tag the Atlas
    // cannot show.
    if (result.target.id.isEmpty() || !host_.navigate_to_tag(result.target.id))
        return host_.show_finder_tab("atlas");
    return true;
}

bool FinderNavigator::_select_outliner_row(const OutlineObject& object)
{
    const QModelIndex index = context_.outliner_model()._find_index(object);
    QTreeView* outliner = host_.outliner_view();
    if (!index.isValid() || !outliner)
        return false;
    outliner->setCurrentIndex(index);
    // scrollTo also opens collapsed parents, while expand opens the row's own children.
    outliner->scrollTo(index);
    outliner->expand(index);
    return true;
}
