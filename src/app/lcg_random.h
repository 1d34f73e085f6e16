// The system's random numbers: a 32-bit linear congruential generator,
// state = state * 22695477 + 1, value = ((state >> 16) & 0x7FFF) / 32767.
// Every user keeps its own state and seed.
#pragma once

#include <cstdint>

struct LcgRandom {
    std::uint32_t state = 1;

    // One step; the value in [0, 1], computed in single precision.
    float next()
    {
        state = state * 22695477u + 1u;
        return static_cast<float>((state >> 16) & 0x7FFFu) / 32767.0f;
    }
};
