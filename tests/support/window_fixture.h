// A throw-away program folder holding the starter template, with every prompt answered by the
// test and time moved on by the test, on which tests open main windows.
#pragma once

#include "app/main_window.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>

class WindowFixture {
public:
    WindowFixture()
    {
        QFile::copy(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/default.tvl",
                    program.path("program/default.tvl"));
    }
    ~WindowFixture()
    {
        install_prompts(nullptr);
        install_clock(nullptr);
    }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // A window that keeps its recent-projects list inside the fixture.
    std::unique_ptr<MainWindow> make_window() const
    {
        auto window = std::make_unique<MainWindow>();
        window->recent_projects_file = program.path("recent.json");
        return window;
    }

    // Lets `time` pass on the window's clock, then runs what the timers that expired queued.
    void let_time_pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        QCoreApplication::processEvents();
    }

    TempProgram program;
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    ManualClock& clock = ManualClock::install();
};
