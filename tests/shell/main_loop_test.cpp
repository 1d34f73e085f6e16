// The message-and-frame loop's rules, with a frame source the test scripts.
#include "shell/shell_window.h"

#include "app/main_loop.h"
#include "app/shell_state.h"
#include "platform/message_queue.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

// The script answers each frame call by recording its advance flag. It counts the frames requested
// while a message was still queued, and fails on a chosen frame.
class ScriptedFrames : public FrameSource {
public:
    // Times the clock reads after each frame (the first also before any);
    // the last repeats.
    std::vector<std::int64_t> times = {0};
    // The frame (1-based) that returns false; 0: none.
    int failingFrame = 0;
    // Frames asked for while a message was waiting.
    int framesWithMessageWaiting = 0;
    std::vector<bool> advances;

    bool frame(bool advance) override
    {
        MSG waiting;
        if (PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE))
            ++framesWithMessageWaiting;
        advances.push_back(advance);
        // The call returns false on the frame whose 1-based number equals failingFrame. With 0 it
        // never does, because the count is at least 1 after the push.
        return static_cast<int>(advances.size()) != failingFrame;
    }

    std::int64_t demoTime() override
    {
        // Before any frame this reads times[0]. After n frames it reads times[n-1], and past the
        // end it keeps the last entry: with times {a, b}, after 5 frames it reads b.
        const std::size_t index = std::min(advances.size(), times.size());
        return times[index > 0 ? index - 1 : 0];
    }

    int frames() const { return static_cast<int>(advances.size()); }
};

using MainLoopTest = ShellWindowTest;

TEST_F(MainLoopTest, TheQuitMessageEndsTheLoopOnceEarlierMessagesAreHandled)
{
    ScriptedFrames frames;
    // Frame 50 failing is only a backstop in case the quit message were ignored.
    frames.failingFrame = 50;
    PostMessageA(window(), WM_PAINT, 0, 0);
    PostQuitMessage(0);
    runMainLoop(frames);
    // The WM_PAINT ahead of the quit is handled, and then the quit ends the loop before any frame
    // is drawn. The loop has taken the quit, so none is left posted.
    EXPECT_EQ(frames.frames(), 0);
    EXPECT_FALSE(quitMessagePosted());
}

TEST_F(MainLoopTest, AFalseFrameEndsTheLoop)
{
    ScriptedFrames frames;
    frames.failingFrame = 3;
    runMainLoop(frames);
    EXPECT_EQ(frames.frames(), 3);
    // A frame returning false also sets g_quit.
    EXPECT_TRUE(g_quit);
}

TEST_F(MainLoopTest, TheRunEndsOnTheFirstFrameAtOrPastTheEndOfTheShow)
{
    // With an end of 175000, the first case runs frames at 174000 and 174999, then stops on the
    // third at 175000. A time already past the end before the first frame still gets one frame,
    // because the check follows each frame.
    const struct {
        std::vector<std::int64_t> times;
        int expectedFrames;
    } cases[] = {
        {{174000, 174999, 175000, 180000}, 3},
        {{175001}, 1},
        {{0, 0, 0, 200000}, 4},
        {{-1}, 1}, // compared unsigned: a negative time is past the end
    };
    for (const auto& c : cases) {
        // g_quit is cleared on each pass, since the previous run set it and would otherwise stop
        // the loop before any frame.
        g_quit = false;
        ScriptedFrames frames;
        frames.times = c.times;
        // Frame 100 failing lies beyond every case, so only the end of the show stops these runs.
        frames.failingFrame = 100;
        runMainLoop(frames);
        EXPECT_EQ(frames.frames(), c.expectedFrames) << c.times.front();
        EXPECT_TRUE(g_quit);
    }
}

TEST_F(MainLoopTest, NoFrameIsDrawnWhileAMessageWaits)
{
    ScriptedFrames frames;
    frames.failingFrame = 2;
    for (int i = 0; i < 5; ++i)
        PostMessageA(window(), WM_PAINT, 0, 0);
    // Space is held down, so frames do not advance. All six messages must be handled before the
    // first frame is drawn.
    pushKey(SDLK_SPACE, true);
    runMainLoop(frames);
    EXPECT_EQ(frames.framesWithMessageWaiting, 0);
    ASSERT_EQ(frames.frames(), 2);
    EXPECT_FALSE(frames.advances[0]) << "space is held: the frame does not advance";
}

TEST_F(MainLoopTest, TheLoopIsNotEnteredOnceQuitIsSet)
{
    ScriptedFrames frames;
    // With g_quit already set, the loop draws no frame at all.
    g_quit = true;
    runMainLoop(frames);
    EXPECT_EQ(frames.frames(), 0);
}

} // namespace
