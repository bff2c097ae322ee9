// The writer's way through a chapter, act or book display in a real window: choosing the scope in
// the Display menu, typing into a scene block, and saving with Ctrl+S to read the file back.
#pragma once

#include "app/main_window.h"
#include "model/project.h"
#include "model/project_container.h"
#include "session/project_session.h"
#include "writer/aggregate_view.h"
#include "writer/scene_block_widget.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

// Shows the current scene's `scope` ("Chapter", "Act" or "Book") through the Display menu and
// returns its scene blocks, each built.
inline QList<SceneBlockWidget*> show_display_scope(MainWindow& window, const QString& scope)
{
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu->title() == QLatin1String("Display"))
            for (QAction* action : menu->actions())
                if (action->data().toString() == scope)
                    action->trigger();
    AggregateView* view = window.components().writer.aggregate_view();
    if (!view || !window.components().writer.continuous_view_shown())
        qFatal("The %s display did not show", qPrintable(scope));
    for (const std::shared_ptr<Scene>& scene : view->column().scenes)
        view->built_block_of(scene.get());
    return view->blocks();
}

// Focuses the block in the active window and types `text` at the end of its scene's text.
inline void type_into_block(MainWindow& window, SceneBlockWidget& block, const QString& text)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("The window did not become active");
    QTextEdit* editor = block.inner();
    editor->setFocus();
    if (!QTest::qWaitFor([editor] { return QApplication::focusWidget() == editor; }))
        qWarning("The block did not take the focus");
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

// Presses Ctrl+S in `focused` and returns the scenes as the file at `path` holds them after the
// save; a project without a file needs `path` as the answer to its Save As question.
inline QList<std::shared_ptr<Scene>> save_with_ctrl_s(MainWindow& window, QWidget& focused, const QString& path)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("The window did not become active");
    QSignalSpy saved(&window.session(), &ProjectSession::project_saved);
    QTest::keyClick(&focused, Qt::Key_S, Qt::ControlModifier);
    if (saved.isEmpty() && !saved.wait(10000)) {
        qWarning("Ctrl+S saved nothing");
        return {};
    }
    return Project::from_dict(read_tvl_dict(path)).get_flat_scenes();
}

inline QString plain_text_of(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }
