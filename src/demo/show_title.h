// The show's title and byline, painted into the scene from "TITLE": the
// letters are traced stroke by stroke while the title fades in, held, and
// washed out after "TITLE_OUT" (or once the numbers start). The demo's
// title state says which way the fade goes.
#pragma once

#include "paint/stroke_text.h"

#include <cstdint>

class ShowTitle {
public:
    static constexpr const char* kTitle = "TAVLIN";
    static constexpr const char* kByline = "BY QUORLA";
    static constexpr float kFadeInSeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 1.75f;
    // The demo's title state while the title fades in ("TITLE").
    static constexpr std::int32_t kFadingIn = 0;
    // Before "TITLE": nothing is shown.
    static constexpr std::int32_t kBeforeTitle = 2;

    // One frame of `seconds` (smoothed frame time): the fade rises in the
    // fading-in state and falls in every later one.
    void advance(std::int32_t titleState, double seconds);
    void paint(StrokeText& text, float aspect) const;
    bool visible() const { return fade > 0.0f; }

    // 0 nothing ... 1 fully painted.
    float fade = 0.0f;
    // False while tracing in, true once washing out.
    bool washingOut = false;
};
