// A stereo stretch of 44.1 kHz audio held as two float planes, the unit every
// stage of the music generator reads and writes.
#pragma once

#include <cstddef>
#include <vector>

namespace music {

inline constexpr int kSampleRate = 44100;

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    std::size_t frames() const { return left.size(); }
};

// Sample index of a time in seconds, rounded to the nearest sample.
inline long long secondsToSample(double seconds) {
    double position = seconds * kSampleRate;
    return static_cast<long long>(position < 0 ? position - 0.5 : position + 0.5);
}

}  // namespace music
