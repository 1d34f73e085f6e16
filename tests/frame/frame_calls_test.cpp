// The frame pipeline on the recording device: the order of history cells,
// the passes each display mode runs, the cues that end the run, the veil,
// the sizes of the targets and the teardown of the process-wide pointers.
#include "corvel/directx/render_target.h"
#include "demo/camera/camera_path.h"
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "demo/demo_objects.h"
#include "demo/paint_parameters.h"
#include "demo/sync_event.h"
#include "demo/timeline.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace tavlin::test;

namespace {

// The strip is 8192 wide, so it holds 8192 / 512 = 16 cells, which is why the expected X offsets
// wrap every 16 frames.
constexpr int kCellWidth = 512;

// Members are built in declaration order, folder then device then demo, and destroyed in reverse,
// so the demo goes before the device and the folder. The second DemoMain argument is the one the
// overlay test passes as offline.
struct RecordedShow {
    explicit RecordedShow(int scale = 1) : device(64, 48), demo(scale, true) {}

    ShowFolder folder;
    RecordOnlyDevice device;
    DemoMain demo;

    DemoMain::DemoMainImp& imp() { return demo.implementation(); }

    // Frames until the run ends, at most `limit`; the number run.
    int runUntilEnd(int limit)
    {
        // Frames are counted from 1, so a run whose third frame returns false gives 3, and a run
        // that never ends gives limit + 1.
        for (int i = 1; i <= limit; ++i)
            if (!demo.frame(true))
                return i;
        return limit + 1;
    }
};

TEST(FrameCalls, HistoryCellsCycleThroughTheStripOnePerFrame)
{
    // Scale 2 keeps every other target's viewport off the cells' size.
    RecordedShow show(2);
    show.demo.start();
    std::vector<DWORD> cellsX;
    for (int frame = 0; frame < 17; ++frame) {
        show.device.log().clear();
        show.demo.frame(true);
        for (const D3DCall& call : show.device.log().calls())
            if (call.kind == D3DCallKind::SetViewport && call.c == kCellWidth && call.d == 512)
                cellsX.push_back(call.a);
    }
    std::vector<DWORD> expected;
    // Frame 1 expects 512 and frame 15 expects 7680; frame 16 wraps back to 0, since 16 % 16 is 0.
    for (int frame = 0; frame < 17; ++frame)
        expected.push_back(static_cast<DWORD>(frame % 16 * kCellWidth));
    EXPECT_EQ(cellsX, expected);
    // frameCount counts every frame since start, so it is 17 even though the cell X has wrapped.
    EXPECT_EQ(show.imp().frameCount, 17);
}

TEST(FrameCalls, TargetSizesFollowTheResolutionScale)
{
    struct Case {
        int scale;
        int square;
        int paintWidth;
    };
    // Scene and blur targets are square at 512 times the scale. The paint target is twice as wide
    // but keeps a height of 1024. The strip stays 8192 by 512 at every scale.
    for (const Case c : {Case {1, 512, 1024}, Case {2, 1024, 2048}}) {
        RecordedShow show(c.scale);
        auto& imp = show.imp();
        EXPECT_EQ(imp.sceneTarget->size().width, c.square);
        EXPECT_EQ(imp.sceneTarget->size().height, c.square);
        EXPECT_EQ(imp.blurTarget->size().width, c.square);
        EXPECT_EQ(imp.blurTarget->size().height, c.square);
        EXPECT_EQ(imp.paintTarget->size().width, c.paintWidth);
        EXPECT_EQ(imp.paintTarget->size().height, 1024);
        EXPECT_EQ(imp.historyStrip->size().width, 8192);
        EXPECT_EQ(imp.historyStrip->size().height, 512);
        // The global strip pointer must point at the strip this show owns.
        EXPECT_EQ(g_historyStrip, imp.historyStrip.get());
    }
}

// One frame told by its calls: which target each pass of the frame effect
// draws into, with its technique, and what each draw on the back buffer
// shows on stages 0 and 1; then the present. The scene's own drawing into
// the strip is left out.
std::vector<std::string> frameSteps(RecordedShow& show)
{
    auto& imp = show.imp();
    // GetSurfaceLevel adds a reference, which is released straight away; the pointer is only kept
    // to compare identity against logged calls.
    auto surfaceOf = [](IDirect3DTexture9* texture) {
        IDirect3DSurface9* surface = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        surface->Release();
        return static_cast<const void*>(surface);
    };
    IDirect3DSurface9* backBuffer = nullptr;
    // As with the textures, the back buffer's reference is dropped at once and only its address is
    // used.
    show.device.device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    backBuffer->Release();
    const std::vector<std::pair<const void*, std::string>> targets = {
        {surfaceOf(imp.historyStrip->texture()), "strip"},
        {surfaceOf(imp.blurTarget->texture()), "blur target"},
        {surfaceOf(imp.paintTarget->texture()), "paint target"},
        {backBuffer, "back buffer"},
    };
    const std::vector<std::pair<const void*, std::string>> textures = {
        {nullptr, "nothing"},
        {imp.historyStrip->texture(), "strip"},
        {imp.blurTarget->texture(), "blur target"},
        {imp.blurTarget->mipTexture().texture(), "blur mips"},
        {imp.paintTarget->texture(), "paint target"},
        {imp.canvasTexture.texture(), "paper"},
        {imp.videoTexture.texture(), "video"},
    };
    // Linear lookup by identity; an object in neither list is named "something else".
    auto nameOf = [](const auto& names, const void* object) {
        for (const auto& [known, name] : names)
            if (known == object)
                return name;
        return std::string("something else");
    };

    std::vector<std::string> steps;
    // Draws made before any SetRenderTarget in the log are counted as going to the back buffer.
    std::string target = "back buffer";
    const void* stage[2] = {nullptr, nullptr};
    for (const D3DCall& call : show.device.log().calls()) {
        switch (call.kind) {
        case D3DCallKind::SetRenderTarget:
            // Only render target slot 0 is followed; other slots do not change where a pass is
            // said to draw.
            if (call.a == 0)
                target = nameOf(targets, call.object);
            break;
        case D3DCallKind::SetTexture:
            // Only stages 0 and 1 are remembered, and each later bind replaces the earlier one, so
            // a draw reports the textures bound last.
            if (call.a < 2)
                stage[call.a] = call.object;
            break;
        case D3DCallKind::EffectSetTechnique:
            // Only techniques set on the frame effect make a step; the scene's own techniques are
            // left out.
            if (call.object == imp.effect.effect())
                steps.push_back(target + ": " + call.name);
            break;
        case D3DCallKind::DrawPrimitive:
        case D3DCallKind::DrawIndexedPrimitive:
            // Draws into the strip, blur or paint targets are not listed, only those on the back
            // buffer.
            if (target == "back buffer")
                steps.push_back("draw " + nameOf(textures, stage[0]) + " over " + nameOf(textures, stage[1]));
            break;
        case D3DCallKind::Present: steps.push_back("present"); break;
        default: break;
        }
    }
    return steps;
}

TEST(FrameCalls, DisplayModesShowTheirTargetAfterTheSamePasses)
{
    // 0 composes the paint with the paper; 1 and 2 show the blur and the
    // paint target as they are, without the "Paint" pass.
    const std::vector<std::string> before = {"blur target: Blur", "paint target: LodBlur"};
    const std::vector<std::vector<std::string>> shown = {
        {"back buffer: Paint", "draw paint target over paper", "present"},
        {"draw blur target over nothing", "present"},
        {"draw paint target over nothing", "present"},
    };
    RecordedShow show;
    show.demo.start();
    for (int mode : {0, 1, 2}) {
        show.demo.displayMode() = mode;
        show.device.log().clear();
        show.demo.frame(true);
        std::vector<std::string> expected = before;
        // For mode 1 the expected steps are the Blur and LodBlur passes, then the blur target
        // drawn over nothing, then present.
        expected.insert(expected.end(), shown[mode].begin(), shown[mode].end());
        EXPECT_EQ(frameSteps(show), expected) << "display mode " << mode;
    }
}

TEST(FrameCalls, EndCueEndsTheRunUnlessHeld)
{
    for (bool hold : {false, true}) {
        RecordedShow show;
        show.folder.writeCues("<s><time>0:0:5</time><action>END</action></s>");
        show.demo.holdEnd() = hold;
        show.demo.start();
        // 40 ms per frame: the cue is due at 200 ms.
        const int frames = show.runUntilEnd(20);
        // 21 is limit + 1: a held end never stops the run within 20 frames.
        if (hold)
            EXPECT_EQ(frames, 21);
        else
            EXPECT_EQ(frames, 3) << "80 ms after start, then 120, 160, 200 ms";
    }
}

TEST(FrameCalls, VeilClosesInTwoAndAHalfSecondsAndEndsTheRun)
{
    RecordedShow show;
    show.folder.writeCues("<s><time>0:0:1</time><action>FADE_OUT</action></s>");
    show.demo.start();
    const int frames = show.runUntilEnd(200);
    // 40 ms frames: the veil gains 0.4 x 0.04 per frame, 2.5 s of frames.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 66);
    // The run ends once the veil is fully closed.
    EXPECT_FLOAT_EQ(show.imp().fadeOut, 1.0f);
}

// The veil is white added onto the picture at the strength it has reached,
// give or take 20 % from frame to frame.
TEST(FrameCalls, VeilIsWhiteAddedOnTopFlickeringWithinTwentyPercent)
{
    RecordedShow show;
    show.folder.writeCues("<s><time>0:0:1</time><action>FADE_OUT</action></s>");
    show.demo.start();
    auto& imp = show.imp();
    double lowest = 2.0;
    double highest = 0.0;
    int judged = 0;
    // The loop stops when the run ends, or after 200 judged frames, whichever comes first.
    while (imp.running && judged < 200) {
        // Strength is read before the frame that draws with it. Frames under 0.2 are skipped,
        // since at small strengths the truncation to whole colour units would swamp the ratio.
        const float strength = imp.fadeOut;
        show.device.log().clear();
        show.demo.frame(true);
        if (strength < 0.2f)
            continue;
        ++judged;
        // The veil is the frame's last draw, with the blend it set.
        const std::vector<D3DCall>& calls = show.device.log().calls();
        DWORD blendEnabled = 0;
        DWORD sourceBlend = 0;
        DWORD destinationBlend = 0;
        DWORD lastDrawBlend[3] = {};
        // The three blend states are tracked as they change, and each draw takes a copy, so after
        // the loop the copy holds the state of the frame's last draw.
        for (const D3DCall& call : calls) {
            if (call.kind == D3DCallKind::SetRenderState && call.a == D3DRS_ALPHABLENDENABLE)
                blendEnabled = call.b;
            if (call.kind == D3DCallKind::SetRenderState && call.a == D3DRS_SRCBLEND)
                sourceBlend = call.b;
            if (call.kind == D3DCallKind::SetRenderState && call.a == D3DRS_DESTBLEND)
                destinationBlend = call.b;
            if (call.kind == D3DCallKind::DrawPrimitive || call.kind == D3DCallKind::DrawIndexedPrimitive) {
                lastDrawBlend[0] = blendEnabled;
                lastDrawBlend[1] = sourceBlend;
                lastDrawBlend[2] = destinationBlend;
            }
        }
        // ONE for both source and destination blend adds the veil's colour onto what is already
        // drawn.
        EXPECT_EQ(lastDrawBlend[0], static_cast<DWORD>(TRUE)) << "added onto the picture";
        EXPECT_EQ(lastDrawBlend[1], static_cast<DWORD>(D3DBLEND_ONE));
        EXPECT_EQ(lastDrawBlend[2], static_cast<DWORD>(D3DBLEND_ONE));

        auto& quad = imp.screenQuad;
        for (int vertex = 0; vertex < 4; ++vertex) {
            D3DCOLOR colour = 0;
            // The diffuse colour of each vertex is read from the quad's vertex data at vertex
            // times stride plus the diffuse offset. As a D3DCOLOR, it has alpha in the top byte,
            // then red, green and blue.
            std::memcpy(&colour, quad.vertexData() + vertex * quad.stride() + quad.offsets().diffuse, 4);
            const std::uint32_t red = colour >> 16 & 0xFF;
            EXPECT_EQ(colour >> 24, 0xFFu);
            EXPECT_EQ(colour >> 8 & 0xFF, red) << "white";
            EXPECT_EQ(colour & 0xFF, red) << "white";
            // Each channel is 255 x strength x (0.8 ... 1.2), truncated.
            const double ratio = red / (255.0 * strength);
            // Truncation can cost up to one unit, so the lower bound is loosened by 1 / (255 x
            // strength). At strength 0.5 that is 1 / 127.5, about 0.008.
            EXPECT_GE(ratio, 0.8 - 1.0 / (255.0 * strength)) << "strength " << strength;
            EXPECT_LE(ratio, 1.2) << "strength " << strength;
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
    }
    // From 0.2 to 1.0 at 0.016 per frame is 50 frames, so at least 40 judged frames are expected.
    EXPECT_GE(judged, 40);
    // The flicker must be seen on both sides of the plain strength over the judged frames.
    EXPECT_LT(lowest, 0.95) << "the veil flickers darker";
    EXPECT_GT(highest, 1.05) << "the veil flickers brighter";
}

TEST(FrameCalls, HeldVeilDrawsNothingAndTheRunGoesOn)
{
    RecordedShow show;
    show.folder.writeCues("<s><time>0:0:1</time><action>FADE_OUT</action></s>");
    show.demo.holdEnd() = true;
    show.demo.start();
    // A destination blend of ONE is counted as the sign that the additive veil is being drawn.
    int additiveBlends = 0;
    for (int i = 0; i < 100; ++i) {
        show.device.log().clear();
        ASSERT_TRUE(show.demo.frame(true)) << i;
        for (const D3DCall& call : show.device.log().calls())
            if (call.kind == D3DCallKind::SetRenderState && call.a == D3DRS_DESTBLEND && call.b == D3DBLEND_ONE)
                ++additiveBlends;
    }
    EXPECT_EQ(additiveBlends, 0);
    // The strength stays at the 0.001 the FADE_OUT cue sets, as CuesSetTheDemoState expects.
    EXPECT_FLOAT_EQ(show.imp().fadeOut, 0.001f);

    // Released, the veil closes from where it stood.
    show.demo.holdEnd() = false;
    // Starting from 0.001, closing needs about 62.5 frames, so the run ends in under 70.
    EXPECT_LT(show.runUntilEnd(200), 70);
}

// Records every cue it hears.
struct CueRecorder : SyncListener {
    // The event is copied into the list, so later checks do not depend on the caller's object.
    void onSync(SyncEvent& event) override { heard.push_back(event); }
    std::vector<SyncEvent> heard;
};

TEST(FrameCalls, CuesSetTheDemoState)
{
    struct Case {
        const char* action;
        std::int32_t type;
        std::int32_t titleState;
        std::int32_t screenCounter;
        float fadeOut;
        bool numbers;
        bool running;
    };
    // Each case starts from a fresh show's defaults: title state 2, screen counter 1, no fade, no
    // numbers, running. The case with an empty action and type counted shows the type alone moving
    // the counter to 2. The other cases have type other or a named type, and their action decides.
    // An unknown action changes nothing.
    const Case cases[] = {
        {"TITLE", SyncEvent::title, 0, 1, 0.0f, false, true},
        {"TITLE_OUT", SyncEvent::titleOut, 1, 1, 0.0f, false, true},
        {"", SyncEvent::counted, 2, 2, 0.0f, false, true},
        {"FADE_OUT", SyncEvent::other, 2, 1, 0.001f, false, true},
        {"start_numbers", SyncEvent::other, 3, 1, 0.0f, true, true},
        {"END", SyncEvent::end, 2, 1, 0.0f, false, false},
        {"something", SyncEvent::other, 2, 1, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        // A fresh show per case keeps one cue's effect from carrying into the next.
        RecordedShow show;
        auto& imp = show.imp();
        SyncEvent event;
        event.type = c.type;
        event.action = c.action;
        imp.onSync(event);
        EXPECT_EQ(imp.titleState, c.titleState) << c.action;
        EXPECT_EQ(imp.screenCounter, c.screenCounter) << c.action;
        EXPECT_FLOAT_EQ(imp.fadeOut, c.fadeOut) << c.action;
        EXPECT_EQ(imp.numbersStarted, c.numbers) << c.action;
        EXPECT_EQ(imp.running, c.running) << c.action;
    }
}

TEST(FrameCalls, NextCueIsPassedOnAsAScreenStep)
{
    RecordedShow show;
    auto& imp = show.imp();
    CueRecorder recorder;
    // The recorder hears what onSync passes on through the show's sync script.
    imp.syncScript.addListener(&recorder);
    SyncEvent next;
    next.time = 26000;
    next.index = 2;
    next.type = SyncEvent::next;
    next.action = "NEXT";
    imp.onSync(next);
    ASSERT_EQ(recorder.heard.size(), 1u);
    // The step is a new event: index -1, time 0 and an empty action, none of them taken from the
    // next cue's 2, 26000 and "NEXT".
    EXPECT_EQ(recorder.heard[0].type, SyncEvent::screenStep);
    EXPECT_EQ(recorder.heard[0].index, -1);
    EXPECT_EQ(recorder.heard[0].time, 0);
    EXPECT_TRUE(recorder.heard[0].action.empty());
}

TEST(FrameCalls, ScheduleIsFullAndTimedWithoutTheScenes)
{
    RecordedShow show;
    const auto& entries = show.imp().partManager.entries();
    // The starts after 0 are the section times checked in the sync script test.
    const std::int64_t starts[] = {0, 26000, 40000, 74000, 86000, 112700, 126700, 161700};
    const std::int32_t modes[] = {0, 0, 0, 2, 0, 1, 3, 4};
    ASSERT_EQ(entries.size(), 8u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].start, starts[i]) << i;
        EXPECT_EQ(entries[i].mode, modes[i]) << i;
        EXPECT_NE(entries[i].part, nullptr) << i;
    }
    // The last part ends 100000 ms after its start: 161700 + 100000 = 261700.
    EXPECT_EQ(entries.back().end, 261700);
}

TEST(FrameCalls, TeardownClearsTheProcessWidePointers)
{
    {
        RecordedShow show;
        show.demo.start();
        show.demo.frame(true);
        // A pose published by a part of the show goes with the show.
        static CameraWaypoint pose;
        currentWaypoint = &pose;
        EXPECT_EQ(g_demoClock, &show.imp().clock);
        EXPECT_NE(g_parameterFile, nullptr);
        EXPECT_NE(g_currentEffect, nullptr);
    }
    // Leaving the scope destroys the show, after which every process-wide pointer must be null.
    EXPECT_EQ(g_demoClock, nullptr);
    EXPECT_EQ(g_parameterFile, nullptr);
    EXPECT_EQ(g_physicsWorld, nullptr);
    EXPECT_EQ(g_partManager, nullptr);
    EXPECT_EQ(g_timingInputs, nullptr);
    EXPECT_EQ(g_music, nullptr);
    EXPECT_EQ(g_paintCanvas, nullptr);
    EXPECT_EQ(g_historyStrip, nullptr);
    EXPECT_EQ(g_currentEffect, nullptr);
    EXPECT_EQ(g_brushTexture, nullptr);
    EXPECT_EQ(currentWaypoint, nullptr);
}

// Binds of the raster font's page: the overlay's text being drawn.
std::size_t overlayDraws(const D3DCallLog& log, const DemoMain::DemoMainImp& imp)
{
    // The overlay text is counted by binds of the font's first page texture.
    const void* page = imp.fontDefinition.pages.at(0).texture.texture();
    std::size_t binds = 0;
    for (const D3DCall& call : log.calls())
        binds += call.kind == D3DCallKind::SetTexture && call.object == page ? 1 : 0;
    return binds;
}

TEST(FrameCalls, TheOverlayIsDrawnWhenShownAndNeverInOfflineFrames)
{
    for (const bool offline : {false, true}) {
        ShowFolder folder;
        RecordOnlyDevice device(64, 48);
        DemoMain demo(1, offline);
        demo.start();
        device.log().clear();
        demo.frame(true);
        EXPECT_EQ(overlayDraws(device.log(), demo.implementation()), 0u) << "off by default";
        demo.overlayShown() = true;
        device.log().clear();
        demo.frame(true);
        // With the overlay shown, an online frame binds the page exactly once and an offline frame
        // never does.
        EXPECT_EQ(overlayDraws(device.log(), demo.implementation()), offline ? 0u : 1u) << offline;
    }
}

TEST(FrameCalls, AReloadErrorStaysOnTheOverlayUntilAReloadSucceeds)
{
    ShowFolder folder;
    RecordOnlyDevice device(640, 480);
    DemoMain demo(1, false);
    demo.start();
    DemoMain::DemoMainImp& imp = demo.implementation();
    demo.overlayShown() = true;
    demo.frame(true);
    // This is the quad count with the readings alone, the baseline the error text is measured
    // against.
    const int plain = imp.overlay->text.quadCount();

    // The original parameters are kept from the scratch copy so they can be written back below.
    const std::string parameters = folder.scratch().read("fx/parts.xml");
    folder.write("fx/parts.xml", "<broken>");
    ::testing::internal::CaptureStderr();
    demo.reloadAssets();
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(imp.lastReloadError.find("parts.xml"), std::string::npos) << imp.lastReloadError;
    demo.frame(true);
    EXPECT_GT(imp.overlay->text.quadCount(), plain + 20) << "the error is shown in full";
    demo.frame(true);
    EXPECT_GT(imp.overlay->text.quadCount(), plain + 20) << "and stays";

    folder.write("fx/parts.xml", parameters);
    demo.reloadAssets();
    // A successful reload clears the stored error to an empty string.
    EXPECT_EQ(imp.lastReloadError, "");
    demo.frame(true);
    EXPECT_LT(imp.overlay->text.quadCount(), plain + 20) << "the readings alone again";
}

TEST(FrameCalls, WithoutItsScreensFileTheShowRunsWithoutCaptionsAndSaysSoOnce)
{
    ShowFolder folder;
    // The file is removed after the folder is set up and before the demo is built, so construction
    // already runs without it.
    std::filesystem::remove("screens.xml");
    RecordOnlyDevice device(64, 48);
    ::testing::internal::CaptureStderr();
    DemoMain demo(1, true);
    demo.start();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(demo.frame(true));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("screens.xml"), std::string::npos) << said;
    // The first and last mentions being at the same place means the missing file is reported
    // exactly once across construction, start and five frames.
    EXPECT_EQ(said.find("screens.xml"), said.rfind("screens.xml")) << said;
    EXPECT_EQ(demo.implementation().staticScreens.captions.size(), 0u);
}

} // namespace
