// Follows the screen cues of the sync script: counts the counted cues and
// steps through the static screens. A screen cue with a name takes effect
// only once the current screen has faded in completely (fade at 1).
//
// Each screen index shows its caption (see screen_captions.h), painted
// with the stroke font low in the picture. The fade rises from 0 to 1 over
// kFadeSeconds of smoothed frame time and the caption is traced with it;
// a caption stays kCaptionSeconds and is then washed out.
#pragma once

#include "demo/parts/screen_captions.h"
#include "demo/sync_listener.h"

#include <cstdint>
#include <string>

class StrokeFont;
class StrokeText;

class StaticScreens : public SyncListener {
public:
    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kCaptionSeconds = 7.0f;
    static constexpr float kWashOutSeconds = 1.5f;

    // Cue type 2 counts up; type 3 steps the screens (see the class
    // comment); other types are ignored.
    void onSync(SyncEvent& event) override;

    // One frame of `seconds` (smoothed frame time): the fade rises, capped
    // at 1, and the current screen ages.
    void advance(double seconds);
    // The current screen's caption, if it has one and is still there.
    void paint(StrokeText& text, float aspect);
    // How much of the caption's ink shows, 0 ... 1.
    float captionPresence() const;

    std::int32_t counter = 1;
    // The demo's font writer (not owned), for writing on the screens.
    StrokeFont* fontWriter = nullptr;
    std::int32_t screenIndex = 0;
    // How far the current screen has faded in, 0 ... 1.
    float fade = 0.0f;
    std::string screenName;
    ScreenCaptions captions;

private:
    // Seconds the current screen index has been shown.
    float shownSeconds_ = 0.0f;
    std::int32_t agedIndex_ = 0;
};
