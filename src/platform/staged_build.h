// A page too heavy to build in one event-loop turn: its constructor builds a light shell, and each
// call of build_next_stage adds one more part, so a background build can hand the event loop back
// to the writer between parts. A build that is needed now simply runs every stage in a row.
#pragma once

#include <QList>

#include <functional>

// How much of a staged page its constructor builds: all of it, or only the shell, leaving the rest
// to build_next_stage.
enum class StagedBuildMode { Whole, InStages };

class StagedBuild {
public:
    virtual ~StagedBuild() = default;

    // Builds the next part; false once the page is complete (and on every call after that).
    virtual bool build_next_stage() = 0;

protected:
    StagedBuild() = default;
    StagedBuild(const StagedBuild&) = default;
    StagedBuild& operator=(const StagedBuild&) = default;
};

// A page whose later parts are handed to it as steps by whoever builds it: each stage runs the next
// step. A page given no steps is complete as constructed.
class StagedSteps : public StagedBuild {
public:
    void add_stage(std::function<void()> step) { steps_.append(std::move(step)); }

    bool build_next_stage() override
    {
        if (steps_.isEmpty())
            return false;
        steps_.takeFirst()();
        return !steps_.isEmpty();
    }

private:
    QList<std::function<void()>> steps_;
};
