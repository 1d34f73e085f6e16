// The message-and-frame loop: a waiting window message is dispatched;
// otherwise one frame is drawn and the loop sleeps 10 ms. It ends on the quit
// message, when a frame returns false, or once the demo time reaches the end
// of the show.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t kShowEndMs = 175000;

// What the loop drives: the demo's frame and the clock's time.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // One frame; `advance` is false while space is held. False ends the run.
    virtual bool frame(bool advance) = 0;
    // The demo time in milliseconds.
    virtual std::int64_t demoTime() = 0;
};

// The running demo (g_demo) and the demo clock.
FrameSource& demoFrameSource();

// Runs until the run ends (entered only while g_quit is false), then says
// in the debug log how many frames it drew and where the clock stood.
void runMainLoop(FrameSource& source);
