// The throw-away program folder, scripted prompts and hand-moved clock of ProgramFixture, on which
// tests open main windows.
#pragma once

#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "session/project_session.h"
#include "support/program_fixture.h"

#include <memory>

class WindowFixture : public ProgramFixture {
public:
    // A window that keeps its recent-projects list inside the fixture.
    std::unique_ptr<MainWindow> make_window() const
    {
        auto window = std::make_unique<MainWindow>();
        window->session().set_recent_projects_file(program.path("recent.json"));
        return window;
    }
};

// The page of the tab `key`, built first if it is still waiting for its first show (a window a test
// never shows builds none).
inline QWidget* built_tab_page(MainWindow& window, const QString& key)
{
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page(key)))
        placeholder->materialize();
    return window.tab_page(key);
}

// Makes the tab `key` current, as a writer entering it does, its page built.
inline void enter_tab(MainWindow& window, const QString& key)
{
    window.tabs()->setCurrentWidget(built_tab_page(window, key));
}
