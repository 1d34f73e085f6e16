/*
 * onSync reacts to cues and changes screenIndex and fade. advance() runs once per frame and raises
 * fade. When screenIndex differs from agedIndex_, advance() resets the screen's shown time.
 * captionPresence() turns that time into how much ink is left. paint() looks up the caption for
 * the current index and draws it with fade as the trace amount.
 */
#include "demo/parts/static_screens.h"

#include "demo/sync_event.h"
#include "demo/word_inks.h"
#include "paint/stroke_text.h"

#include <algorithm>

namespace {

// A band low in the picture, below the action.
constexpr float kCaptionMiddle = -0.7f;
constexpr float kCaptionCapHeight = 0.18f;
constexpr float kCaptionBrush = 0.4f;
constexpr float kCaptionWidest = 1.8f;

} // namespace

void StaticScreens::onSync(SyncEvent& event)
{
    // Counted cues only move the counter and never touch the screens.
    if (event.type == SyncEvent::counted) {
        ++counter;
        return;
    }
    if (event.type != SyncEvent::screenStep)
        return;
    // A named cue that comes before the fade is complete does not step or rename the screen.
    if (fade >= 1.0f) {
        screenName = event.action;
        ++screenIndex;
        fade = 0.0f;
    }
    // An unnamed cue always steps on.
    if (event.action.empty())
        ++screenIndex;
}

void StaticScreens::advance(double seconds)
{
    const auto dt = static_cast<float>(seconds);
    // The fade is capped at 1. A frame of 0.5 s adds 0.5 / 1.5, about 0.33.
    fade = std::min(1.0f, fade + dt / kFadeSeconds);
    // A step made by onSync is noticed here, on the next frame, and restarts the caption's timer.
    if (agedIndex_ != screenIndex) {
        agedIndex_ = screenIndex;
        shownSeconds_ = 0.0f;
    }
    shownSeconds_ += dt;
}

float StaticScreens::captionPresence() const
{
    // After 7.75 s shown, washed is 0.5 and presence is 0.5. From 8.5 s on, presence is 0.
    const float washed = (shownSeconds_ - kCaptionSeconds) / kWashOutSeconds;
    return std::clamp(1.0f - washed, 0.0f, 1.0f);
}

void StaticScreens::paint(StrokeText& text, float aspect)
{
    const std::string& caption = captions.at(screenIndex);
    const float presence = captionPresence();
    // A screen that has not started fading in shows no caption.
    if (caption.empty() || presence <= 0.0f || fade <= 0.0f)
        return;
    TextPlacement where;
    where.y = kCaptionMiddle;
    where.capHeight = kCaptionCapHeight;
    where.aspect = aspect;
    where.maxWidth = kCaptionWidest;
    text.paint(caption, where, {inkAt(kCaptionInk, presence), fade, kCaptionBrush});
}
