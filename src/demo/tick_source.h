// Where the demo clock takes its milliseconds from. The program uses the
// steady (monotonic) clock; tests drive time by hand.
#pragma once

#include <cstdint>

class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds on a monotonic scale; never 0 for the steady clock (0
    // marks "not paused" in the clock).
    virtual std::int64_t ticks() = 0;
};

// Milliseconds of the steady clock since its epoch (the machine's boot on
// Linux): never set back, unaffected by changes of the wall time.
TickSource& steadyTicks();
