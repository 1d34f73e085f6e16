/*
 * Converts elapsed time into a float ratio capped at 1. For example, t 250 of a duration of 1000
 * gives 0.25, and a zero duration gives 1.
 */
#include "demo/parts/ramp_progress.h"

float rampProgress(std::int64_t t, std::int64_t duration)
{
    if (static_cast<std::uint64_t>(t) < static_cast<std::uint64_t>(duration))
        return static_cast<float>(t) / static_cast<float>(duration);
    return 1.0f;
}
