// A main window showing the Planner tab on a small story of our own, for tests of the planner
// board and its host. Book "Saga": act "A1" with chapters "C1" (scenes S1 holding cards a, b, c,
// d, e; S2 holding f; S3 empty) and "C2" (T1 holding t); act "A2" with chapters "C3" (no scenes)
// and "C4" (U1 to U5). Work box "W1" holds p, q; the loose cards are x, y. A card's text is its
// name.
#pragma once

#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/card_widget.h"
#include "planning/chapter_scenes_container.h"
#include "planning/filter_widget.h"
#include "planning/planner_heading_row.h"
#include "planning/planner_host.h"
#include "planning/scene_box.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/story_builders.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

class PlannerFixture {
public:
    PlannerFixture() : window(fixture.make_window())
    {
        auto book = std::make_shared<Book>(QStringLiteral("Saga"));
        book->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2", "S3"}), story_chapter("C2", {"T1"})}),
                      story_act("A2", {story_chapter("C3", {}), story_chapter("C4", {"U1", "U2", "U3", "U4", "U5"})})};
        project().books = {book};
        scene("S1")->cards = story_cards({"a", "b", "c", "d", "e"});
        scene("S2")->cards = story_cards({"f"});
        scene("T1")->cards = story_cards({"t"});
        auto box = std::make_shared<WorkBox>(QStringLiteral("W1"));
        box->cards = story_cards({"p", "q"});
        project().work_boxes = {box};
        project().uncategorized_cards = story_cards({"x", "y"});
        window->resize(1400, 1000);
        enter_tab(*window, QStringLiteral("planner"));
        reload();
        stack().clear();
    }

    WindowFixture fixture;
    std::unique_ptr<MainWindow> window;

    PlannerHost& host() const { return window->components().planner; }
    // Where the story's commands run, as the planner's own commands do.
    CommandHost& commands() const { return host().commands(); }
    QUndoStack& stack() const { return window->session().undo_stack(); }
    Project& project() const { return window->session().project(); }

    // The outliner and the board built again from the project, and every deferred step run.
    void reload()
    {
        window->context().outliner_model().build_tree();
        window->outliner()->expandAll();
        commands().planner_refresh().refresh_planner();
        settle();
    }
    // Runs the zero-delay steps (the outliner's project sync, the board's sizing, deletions).
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Shows only the cards tagged `tag` (and the scenes and boxes holding one), as a writer does
    // with the planner's filter row; an empty tag lifts the filter.
    void filter_by_tag(const QString& tag, const QStringList& tagged_cards = {})
    {
        for (const QString& text : tagged_cards)
            card(text)->tags.append(tag);
        reload();
        FilterWidget& row = *host().timeline_filter();
        row.tag_list()->setCurrentIndex(std::max(0, row.tag_list()->findData(tag)));
        row.apply_filter();
        settle();
    }

    std::shared_ptr<Act> act(const QString& name) const { return find_act(project(), name); }
    std::shared_ptr<Chapter> chapter(const QString& name) const { return find_chapter(project(), name); }
    std::shared_ptr<Scene> scene(const QString& name) const { return find_scene(project(), name); }
    std::shared_ptr<Card> card(const QString& text) const { return card_with_text(project(), text); }
    // A scene's name, a work box's name or "loose".
    QStringList card_texts(const QString& container) const { return card_texts_in(project(), container); }
    QStringList scene_names(const QString& chapter_name) const { return names_of(chapter(chapter_name)->scenes); }
    QStringList chapter_names(const QString& act_name) const { return names_of(act(act_name)->chapters); }

    TimelineContentWidget* flow() const { return host().flow(); }
    SceneBox* scene_box(const QString& name) const
    {
        for (SceneBox* box : flow()->findChildren<SceneBox*>())
            if (box->scene->name == name && !box->isHidden())
                return box;
        return nullptr;
    }
    // On the flow or in the work area.
    CardWidget* card_widget(const QString& text) const
    {
        for (CardWidget* widget : host().tab()->findChildren<CardWidget*>())
            if (widget->card->text == text && !widget->isHidden())
                return widget;
        return nullptr;
    }
    ChapterScenesContainer* scenes_of(const QString& chapter_name) const
    {
        for (auto* container : flow()->findChildren<ChapterScenesContainer*>())
            if (container->chapter->name == chapter_name && !container->isHidden())
                return container;
        return nullptr;
    }
    PlannerHeadingRow* heading(const StoryObject& object) const
    {
        for (auto* row : flow()->findChildren<PlannerHeadingRow*>())
            if (same_story_object(row->_planner_target_obj, object) && !row->isHidden())
                return row;
        return nullptr;
    }
};
