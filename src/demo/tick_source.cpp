/*
 * Provides the program's single steady-clock tick source, built on first use and shared by
 * reference.
 */
#include "demo/tick_source.h"

#include <chrono>

namespace {

class SteadyTicks final : public TickSource {
public:
    std::int64_t ticks() override
    {
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        // The +1 keeps the count off 0, which the clock reads as not paused.
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() + 1;
    }
};

} // namespace

TickSource& steadyTicks()
{
    static SteadyTicks source;
    return source;
}
