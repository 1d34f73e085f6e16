// A tick source the test moves by hand. It starts far from 0, as the
// machine's tick count does.
#pragma once

#include "demo/tick_source.h"

struct ManualTicks final : TickSource {
    std::int64_t now = 5'000'000;
    std::int64_t ticks() override { return now; }
    void advance(std::int64_t milliseconds) { now += milliseconds; }
};
