// A clock on which every reading is a millisecond after the last: work done a turn's budget at a
// time takes the same many turns however fast the machine is.
#pragma once

#include "platform/clock.h"

class TickingClock final : public Clock {
public:
    qint64 monotonic_ms() const override { return ++readings_; }

private:
    mutable qint64 readings_ = 0;
};
