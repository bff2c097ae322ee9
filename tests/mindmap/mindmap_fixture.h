// A main window showing the Bubbles tab on a small story, for the mind map's tests.
#pragma once

#include "app/main_window.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "mindmap/mindmap_tab.h"
#include "mindmap/mindmap_view.h"
#include "session/project_session.h"
#include "support/story_builders.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"

#include <QGraphicsScene>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

// A window showing the Bubbles tab on the book "Saga": the act "  PARATEXT  " (chapter "Preface"
// with scene "P1"), act "A1" (chapters "C1" with S1 to S3, the first holding the cards "a" and
// "b", and "C2" with T1 and T2) and act "A2" (chapter "C3" with U1).
class MindmapFixture {
public:
    MindmapFixture() : window(fixture.make_window())
    {
        auto book = std::make_shared<Book>(QStringLiteral("Saga"));
        book->acts = {story_act("  PARATEXT  ", {story_chapter("Preface", {"P1"})}),
                      story_act("A1", {story_chapter("C1", {"S1", "S2", "S3"}), story_chapter("C2", {"T1", "T2"})}),
                      story_act("A2", {story_chapter("C3", {"U1"})})};
        project().books = {book};
        find_scene(project(), "S1")->cards = story_cards({"a", "b"});
        show_bubbles();
    }

    void show_bubbles()
    {
        window->context().outliner_model().build_tree();
        window->outliner()->expandAll();
        window->resize(1366, 768);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->tabs()->setCurrentWidget(window->tab_page("bubbles"));
        QTRY_VERIFY(window->mindmap_page());
        tab()->rebuild_from_project();
        stack().clear();
        fixture.let_time_pass(std::chrono::milliseconds(MindmapTab::FIRST_CENTRE_DELAY_MS));  // past the first centring
        settle();
    }

    // Runs the zero-delay steps and lets a rebuild in stages, a slice a turn, come to its end.
    static void settle(const MindmapTab& tab)
    {
        _run_posted_steps();
        QTRY_VERIFY(!tab.rebuilding_in_stages());
        _run_posted_steps();
    }
    void settle() const { settle(*tab()); }

    Project& project() const { return window->session().project(); }
    QUndoStack& stack() const { return window->session().undo_stack(); }
    MindmapTab* tab() const { return window->mindmap_page(); }
    StoryNode* node_named(const QString& name) const
    {
        for (QGraphicsItem* item : tab()->canvas()->items())
            if (auto* node = dynamic_cast<StoryNode*>(item); node && story_name(node->model_obj) == name)
                return node;
        return nullptr;
    }
    StoryNode* card_node(const QString& text) const { return tab()->node(card_with_text(project(), text)->id); }
    void select_only(const QStringList& names) const
    {
        tab()->canvas()->clearSelection();
        for (const QString& name : names)
            node_named(name)->setSelected(true);
        settle();
    }
    QString status() const { return window->statusBar()->currentMessage(); }

    WindowFixture fixture;
    std::unique_ptr<MainWindow> window;

private:
    static void _run_posted_steps()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

inline void press_in_view(MindmapTab& tab, const QKeySequence& keys)
{
    tab.view()->setFocus();
    QTest::keySequence(tab.view(), keys);
}
