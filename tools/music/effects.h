// Effects shared by the tracks of the mix: the reverb and the delay that the
// send buses feed, and the kick's ducking curve.
#pragma once

#include <vector>

#include "audio_buffer.h"

namespace music {

struct ReverbSettings {
    float roomSize = 0.86f;     // 0..1: longer tails as it grows
    float damping = 0.35f;      // 0..1: darker tails as it grows
    float preDelay = 0.025f;    // seconds
    float lowCut = 220.0f;      // Hz: the send is thinned below this first
};

// A stereo comb-and-allpass reverb; returns only the wet signal.
StereoBuffer reverb(const StereoBuffer& send, const ReverbSettings& settings);

struct DelaySettings {
    float time = 0.33f;       // seconds between repeats
    float feedback = 0.45f;
    float tone = 3500.0f;     // Hz: each repeat loses what lies above
};

// A ping-pong delay: the first repeat on the left, then alternating sides.
StereoBuffer pingPongDelay(const StereoBuffer& send, const DelaySettings& settings);

// A curve in [0, 1] that jumps to 1 at each trigger and falls back within
// `release` seconds; tracks duck by their depth times this curve.
std::vector<float> duckingCurve(const std::vector<long long>& triggers, std::size_t frames, float release);

}  // namespace music
