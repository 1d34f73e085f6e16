// One clock for a whole test, moved by hand: the demo clock's ticks, the
// sound system's time and the time the mixer stamps on its blocks all come
// from it, so that timing tests do not depend on how busy the machine is.
#pragma once

#include "demo/tick_source.h"
#include "platform/fmod_sound.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class ManualSoundTime {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Installs itself as the sound system's clock until destroyed.
    ManualSoundTime() { setSoundClock(&ManualSoundTime::now); }
    ~ManualSoundTime() { setSoundClock(nullptr); }
    ManualSoundTime(const ManualSoundTime&) = delete;
    ManualSoundTime& operator=(const ManualSoundTime&) = delete;

    static TimePoint now() { return TimePoint(std::chrono::nanoseconds(nanoseconds_.load())); }
    static void advance(std::chrono::nanoseconds step) { nanoseconds_ += step.count(); }

    // Milliseconds for the demo clock, on the same time line.
    struct Ticks final : TickSource {
        std::int64_t ticks() override { return nanoseconds_.load() / 1'000'000 + 1; }
    };

private:
    // Far from 0, as the machine's clock is.
    static inline std::atomic<std::int64_t> nanoseconds_ {5'000'000'000'000};
};
