// What the window's keys reach of the stroke capturer: saving the strokes
// captured so far (F8) and the colour new strokes are captured in (key C).
// The capturer sets the pointer while it exists.
#pragma once

#include <cstdint>

class CaptureControls {
public:
    virtual ~CaptureControls() = default;
    // Writes every stroke captured since start.
    virtual void saveStrokes() = 0;
};

inline CaptureControls* g_strokeCapturer = nullptr;
// 0xAARRGGBB; opaque white until the colour dialog replaces it.
inline std::uint32_t g_captureColor = 0xFFFFFFFFu;
