// The words of the show, painted into the scene before the paint pipeline
// so that they take the paper, blur and relief like everything else: the
// title, the counting numbers and the static screens' captions, all in the
// stroke font through its painter.
#pragma once

#include "demo/show_numbers.h"
#include "demo/show_title.h"
#include "paint/stroke_text.h"

#include <cstdint>

class StaticScreens;
class StrokeFont;

namespace corvel::directx {
class VornTexture;
}

class ShowWords {
public:
    struct Cues {
        std::int32_t titleState = 2;
        bool numbersStarted = false;
        // What the numbers count, now.
        std::int64_t count = 0;
    };

    // The font must be loaded. The screen's shape is taken from the
    // device's back buffer (square without one).
    explicit ShowWords(StrokeFont& font);

    // One frame of `seconds` (smoothed frame time) for the title, the
    // numbers and the screens' fade.
    void advance(const Cues& cues, StaticScreens& screens, double seconds);
    // Into the current scene, with the brush texture.
    void paint(StaticScreens& screens, const corvel::directx::VornTexture* brush);

    StrokeText text;
    ShowTitle title;
    ShowNumbers numbers;
    // Screen width over height.
    float aspect = 1.0f;
};
