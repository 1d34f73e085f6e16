// The colour dialog as keys 1 and C use it, driven by queued input.
#include "shell/shell_window.h"

#include "app/colour_choice.h"
#include "app/shell_state.h"
#include "app/window_proc.h"
#include "demo/camera/free_camera.h"
#include "paint/capture_controls.h"
#include "platform/colour_dialog.h"
#include "platform/virtual_keys.h"
#include "platform/window_record.h"
#include "platform/window_system.h"

#include <SDL.h>

namespace {

// The fixture resets the globals that the dialog keys change, so one test's chosen colours cannot
// leak into the next.
class ColourChoiceTest : public ShellWindowTest {
protected:
    void TearDown() override
    {
        editCamera = nullptr;
        // Both colours are set back to opaque white.
        g_lastChosenColour = 0xFFFFFFFFu;
        g_captureColor = 0xFFFFFFFFu;
        ShellWindowTest::TearDown();
    }
    // Keys for the dialog go straight to SDL's queue, where it reads them.
    void queueKeys(std::initializer_list<SDL_Keycode> keys)
    {
        // Each key goes in as a key-down only. chooseColour reads these events from the SDL queue
        // itself while it runs.
        for (SDL_Keycode key : keys)
            pushKey(key, true);
    }
};

TEST_F(ColourChoiceTest, ConversionsSwapRedAndBlue)
{
    // toDialogColour drops alpha and swaps red with blue, so 0x80123456 becomes 0x00563412.
    // fromDialogColour swaps them back and forces alpha to 0xFF, so the round trip gives
    // 0xFF123456.
    const struct {
        std::uint32_t argb, dialog, back;
    } cases[] = {
        {0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu},
        {0x80123456u, 0x00563412u, 0xFF123456u},
        {0x00FF0000u, 0x000000FFu, 0xFFFF0000u},
        {0xFF0000FFu, 0x00FF0000u, 0xFF0000FFu},
        {0x0000FF00u, 0x0000FF00u, 0xFF00FF00u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDialogColour(c.argb), c.dialog) << std::hex << c.argb;
        EXPECT_EQ(fromDialogColour(c.dialog), c.back) << std::hex << c.argb;
    }
}

TEST_F(ColourChoiceTest, OkReturnsTheColourOpaqueAndCancelLeavesIt)
{
    // The dialog starts from 0x80123456: red 0x12, green 0x34, blue 0x56, with the red slider
    // selected.
    const struct {
        std::initializer_list<SDL_Keycode> keys;
        bool ok;
        std::uint32_t out;
    } cases[] = {
        {{SDLK_RETURN}, true, 0xFF123456u},
        {{SDLK_ESCAPE}, false, 0xDEADBEEFu},
        {{}, false, 0xDEADBEEFu}, // nobody answers headless: cancel at once
        // Red +3, green (Down) to 0 (Home), blue (Down) +16 (Page Up).
        {{SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN, SDLK_HOME, SDLK_DOWN, SDLK_PAGEUP, SDLK_RETURN},
         true,
         0xFF150066u},
        {{SDLK_END, SDLK_UP, SDLK_LEFT, SDLK_KP_ENTER}, true, 0xFFFF3455u},
    };
    // In the last case, End sets red to 0xFF, Up from red wraps to the blue slider, and Left
    // lowers blue from 0x56 to 0x55, giving 0xFFFF3455. Keypad Enter counts as OK.
    for (const auto& c : cases) {
        queueKeys(c.keys);
        std::uint32_t out = 0xDEADBEEFu;
        // out is written only on OK; a cancel leaves the 0xDEADBEEF sentinel in place.
        EXPECT_EQ(chooseColour(window(), 0x80123456u, &out), c.ok);
        EXPECT_EQ(out, c.out) << std::hex << out;
    }
}

TEST_F(ColourChoiceTest, Key1TintsTheFreeCameraAndKeepsTheChoice)
{
    CameraWaypoint camera;
    editCamera = &camera;
    // Home zeroes red. The result 0xFF00FFFF shows the dialog began with green and blue both at
    // 0xFF.
    queueKeys({SDLK_HOME, SDLK_RETURN});
    handleKeyDown('1');
    EXPECT_EQ(camera.color, 0xFF00FFFFu);
    EXPECT_EQ(g_lastChosenColour, 0xFF00FFFFu);

    queueKeys({SDLK_ESCAPE});
    camera.color = 0xFF000000u;
    handleKeyDown('1');
    EXPECT_EQ(camera.color, 0xFF000000u) << "cancel leaves the camera";
    // A cancelled choice leaves the last chosen colour unchanged as well as the camera.
    EXPECT_EQ(g_lastChosenColour, 0xFF00FFFFu);
}

TEST_F(ColourChoiceTest, KeyCSetsTheCaptureColourOpaque)
{
    g_captureColor = 0x40102030u;
    // Two Downs move from red to blue, and Right raises blue from 0x30 to 0x31. Alpha is forced
    // from 0x40 to 0xFF, which gives 0xFF102031 and shows that the dialog starts from
    // g_captureColor.
    queueKeys({SDLK_DOWN, SDLK_DOWN, SDLK_RIGHT, SDLK_RETURN});
    handleKeyDown('C');
    EXPECT_EQ(g_captureColor, 0xFF102031u);
}

TEST_F(ColourChoiceTest, TheMouseDragsSlidersAndPressesOk)
{
    // A window the dialog fits in at scale 1: the panel's corner is at (20, 10).
    HWND large = CreateWindowExA(0, "TavlinClass", "dialog", 0, 0, 0, 400, 240, nullptr, nullptr, nullptr, nullptr);
    // The window is large enough for the panel to sit at (20, 10), so the pixel positions below
    // match the dialog's layout.
    ASSERT_NE(large, nullptr);
    // The lambda pushes an SDL mouse event addressed to the large window's SDL id. Motion uses the
    // motion member of the event union, and button presses and releases use the button member.
    auto mouse = [large](Uint32 type, int x, int y) {
        SDL_Event event = {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = large->sdlId;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = large->sdlId;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    };
    // The sliders begin 40 pixels into the panel, red sits 104 pixels below its top, and green is
    // 30 pixels further down.
    const int sliderLeft = 20 + 40;
    const int redY = 10 + 96 + 8;
    const int greenY = redY + 30;
    mouse(SDL_MOUSEBUTTONDOWN, sliderLeft, redY);
    // Pressing at the slider's left edge sets red to 0, and dragging 0x20 pixels right sets it to
    // 0x20. The pointer leaving the slider vertically does not end the drag.
    mouse(SDL_MOUSEMOTION, sliderLeft + 0x20, redY + 40); // dragging keeps to the slider
    mouse(SDL_MOUSEBUTTONUP, sliderLeft + 0x20, redY + 40);
    // With the button up this motion is ignored; otherwise green would read 0x90 and not the 0x40
    // set next.
    mouse(SDL_MOUSEMOTION, sliderLeft + 0x90, greenY); // moving without the button changes nothing
    mouse(SDL_MOUSEBUTTONDOWN, sliderLeft + 0x40, greenY);
    mouse(SDL_MOUSEBUTTONUP, sliderLeft + 0x40, greenY);
    // All these events are queued before chooseColour runs and are consumed in order inside it,
    // ending with the OK button at panel (180, 32).
    mouse(SDL_MOUSEBUTTONDOWN, 20 + 180, 10 + 32); // OK
    std::uint32_t out = 0;
    EXPECT_TRUE(chooseColour(large, 0x80123456u, &out));
    // Red 0x20, green 0x40 and the untouched blue 0x56, with alpha forced, give 0xFF204056.
    EXPECT_EQ(out, 0xFF204056u) << std::hex << out;

    // Cancel sits 100 pixels right of OK and makes chooseColour return false.
    mouse(SDL_MOUSEBUTTONDOWN, 20 + 280, 10 + 32); // Cancel
    EXPECT_FALSE(chooseColour(large, 0x80123456u, &out));
    DestroyWindow(large);
}

TEST_F(ColourChoiceTest, DialogPictureShowsTheColourAndItsSliders)
{
    COLORREF custom[16] = {};
    custom[0] = 0x000000FFu;
    const int width = 400;
    const int height = 240;
    // Colours go in dialog order 0x00BBGGRR and come back as opaque 0xAARRGGBB pixels. So
    // 0x00FF8000 (blue 0xFF, green 0x80, red 0) is drawn as 0xFF0080FF, and custom 0x000000FF is
    // drawn as red.
    const auto pixels = drawColourDialog(width, height, 0x00FF8000u, custom, 0);
    // There is one 32-bit value per pixel, row after row, so pixel (x, y) is at y * width + x.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    // The preview box (panel 20..130 x 20..76, panel at (20, 10)) holds the
    // colour as 0xAARRGGBB; the first custom swatch is red.
    EXPECT_EQ(pixels[static_cast<std::size_t>(50 * width + 80)], 0xFF0080FFu);
    // The first custom swatch is at panel (28, 195).
    EXPECT_EQ(pixels[static_cast<std::size_t>((10 + 195) * width + 20 + 28)], 0xFFFF0000u);
}

} // namespace
