// A frame of the show allocates nothing once the show runs: clock, cues,
// physics, the passes and the composition, in every display mode. Counted
// through this program's global operator new on the recording device (the
// offline dump is left out: saving an image is not a per-frame path of the
// show on screen).
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "frame/show_folder.h"
#include "support/counting_allocator.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameAllocation, RunningFramesAllocateNothing)
{
    ShowFolder folder;
    tavlin::test::RecordOnlyDevice device(64, 48);
    DemoMain demo(1, false);
    demo.start();
    for (int mode : {0, 1, 2}) {
        demo.displayMode() = mode;
        // Warm-up: caches and the call log reach their sizes.
        for (int i = 0; i < 20; ++i) {
            device.log().clear();
            demo.frame(true);
        }
        AllocationCount count;
        for (int i = 0; i < 20; ++i) {
            device.log().clear();
            demo.frame(true);
        }
        EXPECT_EQ(count(), 0) << "display mode " << mode;
    }
}

TEST(FrameAllocation, WordsAndTheOverlayAllocateNothing)
{
    ShowFolder folder;
    tavlin::test::RecordOnlyDevice device(64, 48);
    DemoMain demo(1, false);
    demo.start();
    DemoMain::DemoMainImp& imp = demo.implementation();
    // Title, numbers, a caption and the overlay with a long error, all at
    // once and fully painted, so that every frame makes the same calls.
    imp.titleState = 0;
    imp.words->title.fade = 1.0f;
    imp.numbersStarted = true;
    imp.words->numbers.advance(true, 0, 1.0);
    imp.staticScreens.screenIndex = 2;
    imp.staticScreens.fade = 1.0f;
    ASSERT_FALSE(imp.staticScreens.captions.at(2).empty());
    imp.lastReloadError = std::string(300, 'e') + "\nline two\n";
    demo.overlayShown() = true;
    for (int i = 0; i < 20; ++i) {
        device.log().clear();
        demo.frame(true);
    }
    AllocationCount count;
    for (int i = 0; i < 20; ++i) {
        device.log().clear();
        demo.frame(true);
    }
    EXPECT_EQ(count(), 0);
}

} // namespace
