// The two video clips of the pictures scene, 256 x 256 at 25 frames per
// second. Each frame is a pure function of the frame number (and of the
// frames before it for the particle simulation, run in order).
#pragma once

#include "image.h"

#include <functional>

constexpr int clipSize = 256;
constexpr int clipFps = 25;

// Falling bombs and bursts of fire and smoke (vid/pommi256.avi).
struct BombClip {
    static constexpr int frames = 14 * clipFps;
    std::function<Image(int)> renderer();
};

// A hand: open, turning, reaching, closing into a fist, opening (vid/kasi256.avi).
struct HandClip {
    static constexpr int frames = 38 * clipFps;
    std::function<Image(int)> renderer();
};
