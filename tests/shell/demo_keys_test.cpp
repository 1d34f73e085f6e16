// Keys that act on the demo object itself, with the whole show built on the
// recording device in a scratch copy of the stage.
#include "shell/shell_window.h"

#include "app/colour_choice.h"
#include "app/shell_state.h"
#include "app/window_proc.h"
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"

#include <SDL.h>

#include <filesystem>

namespace {

// Each test gets a fresh scratch stage folder, a 64 by 48 recording device and a started DemoMain.
// The demo is published through g_demo, which is how the key handlers reach it.
class DemoKeysTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        folder = std::make_unique<ShowFolder>();
        device = std::make_unique<tavlin::test::RecordOnlyDevice>(64, 48);
        demo = std::make_unique<DemoMain>(1, true);
        demo->start();
        g_demo = demo.get();
    }

    void TearDown() override
    {
        // g_demo is cleared before the demo is destroyed so that no handler can reach a dead
        // object. The rest is destroyed in the reverse of the order it was built.
        g_demo = nullptr;
        demo.reset();
        device.reset();
        folder.reset();
        // g_savedPaused is set by the colour dialog's pause handling, so it is reset for the next
        // test.
        g_savedPaused = false;
        ShellWindowTest::TearDown();
    }

    void press(SDL_Keycode key)
    {
        pressKey(key);
        dispatchWaiting();
    }

    std::unique_ptr<ShowFolder> folder;
    std::unique_ptr<tavlin::test::RecordOnlyDevice> device;
    std::unique_ptr<DemoMain> demo;
};

TEST_F(DemoKeysTest, TabCyclesTheDisplayModeAndF1TogglesHoldEnd)
{
    // Tab steps through three display modes and wraps back to 0 after the third.
    std::vector<int> modes = {demo->displayMode()};
    for (int i = 0; i < 3; ++i) {
        press(SDLK_TAB);
        modes.push_back(demo->displayMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 0}));

    const bool held = demo->holdEnd();
    press(SDLK_F1);
    EXPECT_EQ(demo->holdEnd(), !held);
    press(SDLK_F1);
    EXPECT_EQ(demo->holdEnd(), held);
}

TEST_F(DemoKeysTest, ControlPausesTheDemoAndTheColourDialogLeavesThePauseAsItWas)
{
    press(SDLK_LCTRL);
    ASSERT_TRUE(demo->paused());
    // Escape is queued first so that the dialog opened by C cancels at once. Afterwards the pause
    // is as it was and the saved flag is cleared.
    pushKey(SDLK_ESCAPE, true);
    handleKeyDown('C');
    EXPECT_TRUE(demo->paused());
    EXPECT_FALSE(g_savedPaused);
    press(SDLK_LCTRL);
    EXPECT_FALSE(demo->paused());
}

TEST_F(DemoKeysTest, RReloadsTheParametersIntoThePaintingAndSavesTheBlurTarget)
{
    // The opening is on stage; its blur contrast changes in the file.
    std::string parts = folder->scratch().read("fx/parts.xml");
    const std::string staged = "<g_blurContrast>1.2</g_blurContrast>";
    const std::size_t at = parts.find(staged);
    // The replaced value must lie inside the intro section, which is the part on stage, so the
    // reload visibly affects the next frame.
    ASSERT_LT(at, parts.find("</intro>"));
    parts.replace(at, staged.size(), "<g_blurContrast>2.5</g_blurContrast>");
    folder->write("fx/parts.xml", parts);
    // A frame is drawn before the reload so that the old parameters are in use when R is pressed.
    ASSERT_TRUE(demo->frame(true));

    press(SDLK_r);
    // R also writes test.dds into the working directory.
    EXPECT_TRUE(std::filesystem::exists("test.dds"));
    ASSERT_TRUE(demo->frame(true)) << "the show goes on after a reload";
    // The next frame's blur pass paints with the new value.
    ID3DXEffect* effect = demo->implementation().effect.effect();
    ASSERT_NE(effect, nullptr);
    float contrast = 0.0f;
    // The value is read back from the very effect the blur pass paints with, not from the file.
    ASSERT_EQ(effect->GetFloat("g_blurContrast", &contrast), D3D_OK);
    EXPECT_FLOAT_EQ(contrast, 2.5f);
}

TEST_F(DemoKeysTest, F4TogglesTheAuthorsOverlay)
{
    EXPECT_FALSE(demo->overlayShown()) << "off by default";
    press(SDLK_F4);
    EXPECT_TRUE(demo->overlayShown());
    press(SDLK_F4);
    EXPECT_FALSE(demo->overlayShown());
}

} // namespace
