// What the benchmarks that build windows share: the offscreen platform unless one is named, and
// the program's own resources, fonts and look, so windows are timed as a writer sees them. The
// target defines TORVEL_PROGRAM_DIR, the folder of the built program.
#pragma once

#include "app/interface_fonts.h"
#include "app/main_window.h"
#include "app/themes.h"
#include "interaction_table.h"
#include "model/asset_folders.h"
#include "model/project.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

// Before the application object is made.
inline void use_offscreen_unless_named()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The resource folder as the built program finds it.
inline void use_program_resources()
{
    install_asset_folders({QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"), false, QDir::homePath(), std::nullopt});
}

// The resources, the bundled fonts, the serif interface font and the light theme.
inline void use_program_look(QApplication& app)
{
    use_program_resources();
    register_bundled_fonts(true);
    apply_ui_font(QStringLiteral("serif"), 10);
    apply_theme(app, QStringLiteral("Light"), QStringLiteral("serif"), 10);
}

// Puts `project` in the window with the outliner built over it, and shows the window at the laptop
// size the figures are quoted for.
inline Project& show_with_project(MainWindow& window, Project project)
{
    window.session().new_project();
    Project& shown = window.session().project();
    shown = std::move(project);
    window.context().outliner_model().build_tree();
    window.resize(1366, 768);
    window.show();
    return shown;
}

// Runs the deferred steps a window change leaves behind (layouts, sizing, deletions), so the next
// timing starts from a window at rest.
inline void settle_window()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// settle_window, then the turns until the index cards the Writer shows are all built, as the
// grid builds them in slices.
inline void settle_window_and_index_cards(MainWindow& window)
{
    settle_window();
    while (const IndexCardView* view = window.components().writer.shown_index_card_view()) {
        if (!view->items_container->is_populating())
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    settle_window();
}

// The longest gap between the beats of a 5 ms timer over `duration_ms`, less the beat: the longest
// time the event loop was busy with something else.
inline double longest_event_loop_gap_ms(int duration_ms)
{
    constexpr int HEARTBEAT_MS = 5;
    QElapsedTimer total;
    QElapsedTimer since_beat;
    total.start();
    since_beat.start();
    double longest = 0;
    QEventLoop loop;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, double(since_beat.nsecsElapsed()) / 1e6);
        since_beat.restart();
        if (total.elapsed() >= duration_ms)
            loop.quit();
    });
    beat.start(HEARTBEAT_MS);
    loop.exec();
    return std::max(0.0, longest - HEARTBEAT_MS);
}
