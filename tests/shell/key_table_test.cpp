// The window's keys, fed as SDL key events through the message queue to the
// window procedure, each checked for the action it is wired to.
#include "shell/shell_window.h"

#include "app/colour_choice.h"
#include "app/pointer_position.h"
#include "app/shell_state.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_clock.h"
#include "demo/demo_part.h"
#include "demo/demo_part_manager.h"
#include "demo/parts/bombs_layer_switches.h"
#include "demo/timeline.h"
#include "demo/timing_controls.h"
#include "demo/timing_inputs.h"
#include "paint/capture_controls.h"
#include "paint/color_gain.h"
#include "platform/message_queue.h"
#include "platform/window_messages.h"
#include "platform/window_record.h"
#include "platform/window_system.h"
#include "support/scratch_dir.h"

#include <SDL.h>
#include <boost/make_shared.hpp>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// The display switches as the program starts, read before any test
// toggles them.
const bool kGroundLayerAtStart = g_showBombsGroundLayer;
// These initialisers run at namespace scope before any test, so they hold the program's own
// starting values.
const bool kBombsLayerAtStart = g_showBombsLayer;

// The tick source stands still at 7,000,000 unless a test moves now, so the clock never advances
// by itself.
struct HandTicks final : TickSource {
    std::int64_t now = 7'000'000;
    std::int64_t ticks() override { return now; }
};

// The part does nothing, so switching between entries shows only in the manager's current index
// and the clock.
struct QuietPart final : DemoPart {
    void activate(std::int32_t) override {}
    void deactivate() override {}
    void render() override {}
};

// This counts saveStrokes calls, which is all F8 should cause.
struct CountingCapturer final : CaptureControls {
    int saves = 0;
    void saveStrokes() override { ++saves; }
};

// The timeline the keys act on, made afresh for every case.
struct Timeline {
    HandTicks ticks;
    DemoClock clock{ticks};
    TimingInputs inputs;
    // One part object is shared by both timeline entries.
    boost::shared_ptr<QuietPart> part = boost::make_shared<QuietPart>();
    // The members are built in declaration order: ticks before clock, and clock before the manager
    // that takes it.
    DemoPartManager manager{clock};
    CameraWaypoint camera;
    CountingCapturer capturer;
};

class KeyTableTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        timeline = std::make_unique<Timeline>();
        // There are two entries, starting at 500 and 26000. Page Down from the first lands on
        // entry 1 at 26000, and Page Up inside the first goes back to 500.
        timeline->manager.addPart(500, timeline->part, 0, 26000);
        timeline->manager.addPart(26000, timeline->part, 0, 40000);
        timeline->manager.activateCurrent(500);
        timeline->clock.reset(500);
        // The clock is updated once so that it reads 500 before any key: Enter then seeks to 1500,
        // and F5 to 2500.
        timeline->clock.update(false, 0, 0);
        // The key handlers reach the timeline only through these globals.
        g_demoClock = &timeline->clock;
        g_timingInputs = &timeline->inputs;
        g_partManager = &timeline->manager;
        g_playbackSpeed = 1.0;
        // The camera looks along +z, so turning with J or K shows up as the sign of d.x.
        timeline->camera.d = {0.0f, 0.0f, 5.0f};
        editCamera = &timeline->camera;
        g_freeCamera = {};
        recordedPath.waypoints.clear();
        g_strokeCapturer = &timeline->capturer;
        colorGain = 1.0f;
        g_showBombsGroundLayer = kGroundLayerAtStart;
        g_showBombsLayer = kBombsLayerAtStart;
    }

    void TearDown() override
    {
        // Every global is nulled so that no later test reaches the timeline destroyed just below.
        g_demoClock = nullptr;
        g_timingInputs = nullptr;
        g_partManager = nullptr;
        g_playbackSpeed = 1.0;
        editCamera = nullptr;
        g_strokeCapturer = nullptr;
        g_freeCamera = {};
        colorGain = 1.0f;
        g_showBombsGroundLayer = kGroundLayerAtStart;
        g_showBombsLayer = kBombsLayerAtStart;
        recordedPath.waypoints.clear();
        timeline.reset();
        ShellWindowTest::TearDown();
    }

public:
    // pressKey queues the key, and dispatchWaiting runs the window procedure on every message now
    // waiting.
    void press(SDL_Keycode key)
    {
        pressKey(key);
        dispatchWaiting();
    }

    std::unique_ptr<Timeline> timeline;
};

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    // holds is checked after the key, and before runs first to set the timeline up.
    std::function<bool(KeyTableTest&)> holds;
    // Brings the timeline where the key shows its effect.
    std::function<void(KeyTableTest&)> before = [](KeyTableTest&) {};
};

// Everything a key of the table could change.
struct KeyTargets {
    // KeyTargets is a snapshot of everything a table key could change. The defaulted operator==
    // compares it member by member.
    std::int64_t time;
    double clockSpeed;
    double playbackSpeed;
    bool paused;
    std::uint32_t seekForward;
    std::uint32_t seekBack;
    std::int32_t entry;
    Vector3 cameraPosition;
    float yaw;
    float roll;
    float gain;
    bool groundLayer;
    bool bombsLayer;
    std::uint32_t captureColour;
    std::uint32_t waypointColour;
    std::size_t recorded;
    int saves;
    bool quit;

    static KeyTargets of(const Timeline& t)
    {
        // The braced list must follow the members' declaration order, since KeyTargets is built by
        // aggregate initialisation.
        return {t.clock.time, t.clock.speed, g_playbackSpeed, t.inputs.paused, t.inputs.seekForward,
            t.inputs.seekBack, t.manager.current, t.camera.p, g_freeCamera.yaw, g_freeCamera.roll, colorGain,
            g_showBombsGroundLayer, g_showBombsLayer, g_captureColor, t.camera.color, recordedPath.waypoints.size(),
            t.capturer.saves, quitMessagePosted()};
    }
    bool operator==(const KeyTargets&) const = default;
};

TEST(BombsLayerSwitches, BothLayersAreShownAtTheStart)
{
    // The show opens with the ground and the bombs both drawn; keys 0 and 9
    // hide one of them to look at the other alone.
    EXPECT_TRUE(kGroundLayerAtStart);
    EXPECT_TRUE(kBombsLayerAtStart);
}

TEST_F(KeyTableTest, EveryKeyReachesItsAction)
{
    const Vector3 start{};
    // Each case starts at time 500 with the camera at the origin. Backspace only sets seekBack to
    // 1000. F2 cuts the speed below 0.81 and gives the clock the same value. Numpad + and - move
    // the gain from 1.0 to about 0.98 and 1.02. J, K, Z and X turn or roll by 0.05.
    const KeyCase cases[] = {
        {"Escape quits", SDLK_ESCAPE, [](KeyTableTest&) { return quitMessagePosted(); }},
        {"Control pauses", SDLK_LCTRL, [](KeyTableTest& t) { return t.timeline->inputs.paused; }},
        {"Enter seeks forward", SDLK_RETURN, [](KeyTableTest& t) { return t.timeline->clock.time == 1500; }},
        {"Backspace seeks back", SDLK_BACKSPACE, [](KeyTableTest& t) { return t.timeline->inputs.seekBack == 1000u; }},
        {"Page Up on the first entry goes back to its start", SDLK_PAGEUP,
            [](KeyTableTest& t) { return t.timeline->manager.current == 0 && t.timeline->clock.time == 500; },
            [](KeyTableTest&) { seek(2000); }},
        {"Page Down skips on", SDLK_PAGEDOWN, [](KeyTableTest& t) { return t.timeline->manager.current == 1 && t.timeline->clock.time == 26000; }},
        {"F3 stays at full speed", SDLK_F3, [](KeyTableTest& t) { return g_playbackSpeed == 1.0 && t.timeline->clock.speed == 1.0; }},
        {"F2 slows down", SDLK_F2, [](KeyTableTest& t) { return g_playbackSpeed < 0.81 && t.timeline->clock.speed == g_playbackSpeed; }},
        {"F5 records and seeks 2000", SDLK_F5, [](KeyTableTest& t) { return recordedPath.waypoints.size() == 1 && t.timeline->clock.time == 2500; }},
        {"F8 saves the strokes", SDLK_F8, [](KeyTableTest& t) { return t.timeline->capturer.saves == 1; }},
        {"Left moves -x", SDLK_LEFT, [](KeyTableTest& t) { return t.timeline->camera.p.x < 0.0f && t.timeline->camera.p.z == 0.0f; }},
        {"Right moves +x", SDLK_RIGHT, [](KeyTableTest& t) { return t.timeline->camera.p.x > 0.0f && t.timeline->camera.p.z == 0.0f; }},
        {"Up moves +z", SDLK_UP, [](KeyTableTest& t) { return t.timeline->camera.p.z > 0.0f && t.timeline->camera.p.x == 0.0f; }},
        {"Down moves -z", SDLK_DOWN, [](KeyTableTest& t) { return t.timeline->camera.p.z < 0.0f; }},
        {"L moves +y", SDLK_l, [](KeyTableTest& t) { return t.timeline->camera.p.y > 0.0f; }},
        {"O moves -y", SDLK_o, [](KeyTableTest& t) { return t.timeline->camera.p.y < 0.0f; }},
        {"J turns left", SDLK_j, [](KeyTableTest& t) { return g_freeCamera.yaw == -0.05f && t.timeline->camera.d.x < 0.0f; }},
        {"K turns right", SDLK_k, [](KeyTableTest& t) { return g_freeCamera.yaw == 0.05f && t.timeline->camera.d.x > 0.0f; }},
        {"Z rolls", SDLK_z, [](KeyTableTest& t) { return g_freeCamera.roll == -0.05f && t.timeline->camera.u.x > 0.0f; }},
        {"X rolls back", SDLK_x, [](KeyTableTest& t) { return g_freeCamera.roll == 0.05f && t.timeline->camera.u.x < 0.0f; }},
        {"Numpad + lowers the gain", SDLK_KP_PLUS, [](KeyTableTest&) { return colorGain > 0.979f && colorGain < 0.981f; }},
        {"Numpad - raises the gain", SDLK_KP_MINUS, [](KeyTableTest&) { return colorGain > 1.019f && colorGain < 1.021f; }},
        {"0 hides the ground layer", SDLK_0, [](KeyTableTest&) { return !g_showBombsGroundLayer && g_showBombsLayer; }},
        {"9 hides the bombs layer", SDLK_9, [](KeyTableTest&) { return g_showBombsGroundLayer && !g_showBombsLayer; }},
        {"A does nothing", SDLK_a, [start](KeyTableTest& t) { return t.timeline->camera.p == start && !quitMessagePosted(); }},
    };
    for (const KeyCase& c : cases) {
        // Calling TearDown and then SetUp rebuilds the timeline and globals, so every key starts
        // from the same state. The framework still runs TearDown once more after the test.
        TearDown();
        SetUp();
        // before runs on the fresh state: the Page Up case first seeks to 2000, so that returning
        // to 500 is visible.
        c.before(*this);
        press(c.key);
        EXPECT_TRUE(c.holds(*this)) << c.name;
    }
}

TEST_F(KeyTableTest, F6SavesTheRecordedPathAsNumberedFiles)
{
    ScratchDir scratch;
    // F6 writes into the working directory, which here is the scratch root.
    WorkingDirectory inScratch(scratch.root());
    // With the counter at 1, the two F6 presses write cam1.xml and then cam2.xml.
    saveCounter = 1;
    // F5 records one waypoint, which is why cam1.xml contains "wp".
    press(SDLK_F5);
    press(SDLK_F6);
    press(SDLK_F6);
    EXPECT_TRUE(std::filesystem::exists(scratch.path("cam1.xml")));
    EXPECT_TRUE(std::filesystem::exists(scratch.path("cam2.xml")));
    EXPECT_NE(scratch.read("cam1.xml").find("wp"), std::string::npos);
}

TEST_F(KeyTableTest, HeldSpaceRepeatsAsKeyDownsAndOnlyTheKeyUpClearsIt)
{
    pushKey(SDLK_SPACE, true);
    MSG message;
    // PM_NOREMOVE only peeks, so the first press can be checked before it is dispatched: its
    // was-down bit must be clear.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.lParam & kKeyWasDown, 0);
    dispatchWaiting();
    EXPECT_TRUE(g_spaceHeld);

    for (int i = 0; i < 3; ++i)
        pushKey(SDLK_SPACE, true, true);
    int repeats = 0;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.message, WM_KEYDOWN);
        EXPECT_NE(message.lParam & kKeyWasDown, 0);
        DispatchMessageA(&message);
        EXPECT_TRUE(g_spaceHeld);
        ++repeats;
    }
    EXPECT_EQ(repeats, 3);

    // Only the key-up clears g_spaceHeld.
    pushKey(SDLK_SPACE, false);
    dispatchWaiting();
    EXPECT_FALSE(g_spaceHeld);
}

TEST_F(KeyTableTest, KeysNeedingTheDemoOrTheCapturerDoNothingWithoutThem)
{
    // No demo object, and the capturer detached: none of these keys may
    // change anything a key can reach (the colour dialog of C, with no
    // input queued, cancels).
    g_strokeCapturer = nullptr;
    const KeyTargets before = KeyTargets::of(*timeline);
    // This fixture never sets g_demo, so R, Tab and F1 have no demo to act on. F8 has no capturer,
    // and C cancels because no input is queued.
    for (SDL_Keycode key : {SDLK_r, SDLK_F8, SDLK_TAB, SDLK_F1, SDLK_c}) {
        press(key);
        EXPECT_TRUE(KeyTargets::of(*timeline) == before) << SDL_GetKeyName(key);
    }

    // Attached again, F8 reaches the very capturer counted above.
    g_strokeCapturer = &timeline->capturer;
    // The save count of 1 shows that the earlier F8 reached no capturer at all.
    press(SDLK_F8);
    EXPECT_EQ(timeline->capturer.saves, 1);
}

TEST_F(KeyTableTest, DestroyingTheWindowEndsTheRun)
{
    ASSERT_FALSE(quitMessagePosted());
    // WM_DESTROY is posted straight to the main window.
    PostMessageA(window(), WM_DESTROY, 0, 0);
    dispatchWaiting();
    EXPECT_TRUE(quitMessagePosted());
    MSG message;
    // GetMessageA returns FALSE when it takes WM_QUIT from the queue.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    // Taking WM_QUIT out of the queue also clears the quit request.
    EXPECT_FALSE(quitMessagePosted()) << "the quit request is handed out once";
}

TEST_F(KeyTableTest, ClosingAWindowDestroysItAndEndsTheRun)
{
    // The second window is of the same class, so closing it goes through the same window
    // procedure.
    HWND other = CreateWindowExA(0, "TavlinClass", "other", 0, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SDL_Event close = {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = other->sdlId;
    // SDL_PushEvent returns 1 when the event was queued.
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    dispatchWaiting();
    // Closing destroys only the window the event names, and still ends the run.
    EXPECT_FALSE(IsWindow(other));
    EXPECT_TRUE(IsWindow(window()));
    EXPECT_TRUE(quitMessagePosted());
}

} // namespace
