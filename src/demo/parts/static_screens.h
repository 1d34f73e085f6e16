// Follows the screen cues of the sync script: counts the counted cues and
// steps through the static screens. A screen cue with a name takes effect
// only once the current screen has faded in completely (fade at 1).
#pragma once

#include "demo/sync_listener.h"

#include <cstdint>
#include <string>

class StrokeFont;

class StaticScreens : public SyncListener {
public:
    // Cue type 2 counts up; type 3 steps the screens (see the class
    // comment); other types are ignored.
    void onSync(SyncEvent& event) override;

    std::int32_t counter = 1;
    // The demo's font writer (not owned), for writing on the screens.
    StrokeFont* fontWriter = nullptr;
    std::int32_t screenIndex = 0;
    // How far the current screen has faded in, 0 ... 1.
    float fade = 0.0f;
    std::string screenName;
};
