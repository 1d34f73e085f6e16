// The demo's timing inputs, held by the demo object and read by every clock
// update: pause and offline flags and the seek totals (they only grow; the
// clock adds the forward total and takes off the backward one).
#pragma once

#include <cstdint>

struct TimingInputs {
    bool paused = false;
    bool offline = false;
    std::uint32_t seekForward = 0;
    std::uint32_t seekBack = 0;
};
