/*
 * Adapts the global demo and demo clock to a frame source, and runs the loop that alternates
 * message dispatch with frames until the run ends.
 */
#include "app/main_loop.h"

#include "app/debug_log.h"
#include "app/shell_state.h"
#include "demo/demo_clock.h"
#include "demo/demo_main.h"
#include "demo/timeline.h"
#include "platform/kernel_services.h"
#include "platform/message_queue.h"

namespace {

class DemoFrameSource : public FrameSource {
public:
    // With no demo the frame returns false and the loop ends after that frame; with no clock the
    // time reads 0.
    bool frame(bool advance) override { return g_demo ? g_demo->frame(advance) : false; }
    std::int64_t demoTime() override { return g_demoClock ? g_demoClock->time : 0; }
};

} // namespace

FrameSource& demoFrameSource()
{
    static DemoFrameSource source;
    return source;
}

void runMainLoop(FrameSource& source)
{
    long frames = 0;
    while (!g_quit) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            // A zero return means the quit message, which ends the loop without drawing a frame.
            if (GetMessageA(&message, nullptr, 0, 0) == 0)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            // All waiting messages are handled before the next frame is drawn.
            continue;
        }
        ++frames;
        if (!source.frame(!g_spaceHeld))
            g_quit = true;
        Sleep(10);
        // Compared unsigned: a negative time counts as past the end.
        if (static_cast<std::uint64_t>(source.demoTime()) >= kShowEndMs) {
            g_quit = true;
            break;
        }
    }
    debugLog("The run ends after %ld frames at demo time %lld ms.\n", frames,
             static_cast<long long>(source.demoTime()));
}
