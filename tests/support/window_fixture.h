// The throw-away program folder, scripted prompts and hand-moved clock of ProgramFixture, on which
// tests open main windows.
#pragma once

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
