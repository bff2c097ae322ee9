// A throw-away program folder holding the starter template, with every prompt answered by the
// test and time moved on by the test: the ground the project session and the windows stand on.
#pragma once

#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>

class ProgramFixture {
public:
    ProgramFixture()
    {
        QFile::copy(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/default.tvl",
                    program.path("program/default.tvl"));
    }
    ~ProgramFixture()
    {
        install_prompts(nullptr);
        install_clock(nullptr);
    }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // Lets `time` pass on the clock, then runs what the timers that expired queued.
    void let_time_pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        QCoreApplication::processEvents();
    }

    TempProgram program;
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    ManualClock& clock = ManualClock::install();
};
