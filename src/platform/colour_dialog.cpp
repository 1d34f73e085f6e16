/*
 * Provides ChooseColorA as a colour picker drawn into the owner window through SDL.
 * drawColourDialog renders the panel into an ARGB pixel buffer, and Dialog::show sends that buffer
 * to presentWindowImage. ChooseColorA runs an event loop that feeds each SDL event to
 * Dialog::handle and redraws after each pass, until OK, Cancel, Escape or a window close sets
 * done. Drawing and hit-testing both build a Canvas from the same client size, so panel
 * coordinates agree between them. The caller's custom colour array is written directly whenever a
 * colour is added, whatever the final answer.
 */
#include "platform/colour_dialog.h"

#include "platform/window_image_presenter.h"
#include "platform/window_record.h"
#include "platform/window_system.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Layout in panel units; the panel is scaled by a whole factor to fit.
constexpr int kPanelWidth = 360;
constexpr int kPanelHeight = 220;
// Half-open on both axes: a point at x + w or y + h is outside.
struct Box {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};
constexpr Box kPreview = {20, 20, 110, 56};
constexpr Box kOkButton = {150, 20, 60, 24};
constexpr Box kCancelButton = {220, 20, 120, 24};
constexpr Box kAddButton = {150, 52, 60, 24};
// Each slider is 256 panel units wide, so a unit offset from kSliderX equals the channel value.
// Red, green and blue sit at y 96, 126 and 156.
constexpr int kSliderX = 40;
constexpr int kSliderY = 96;
constexpr int kSliderStep = 30;
constexpr int kSliderHeight = 16;
// The 16 swatches run from x 20 to x 336 in one row.
constexpr int kSwatchY = 188;
constexpr int kSwatchStep = 20;
constexpr int kSwatchSize = 16;
constexpr int kCustomColourCount = 16;

Box sliderBox(int channel)
{
    return {kSliderX, kSliderY + channel * kSliderStep, 256, kSliderHeight};
}

Box swatchBox(int index)
{
    return {20 + index * kSwatchStep, kSwatchY, kSwatchSize, kSwatchSize};
}

// 5 x 7 glyphs of the few characters the dialog writes.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
};

// Channel 0 is the COLORREF low byte (red), then green, then blue, matching the R, G, B slider
// order.
int channelOf(COLORREF colour, int channel)
{
    return static_cast<int>((colour >> (8 * channel)) & 0xFFu);
}

COLORREF withChannel(COLORREF colour, int channel, int value)
{
    const DWORD shift = 8u * static_cast<DWORD>(channel);
    // Clamping keeps key steps inside the byte. Example: 250 + 16 gives 255, and 5 − 16 gives 0.
    return (colour & ~(0xFFu << shift)) | (static_cast<DWORD>(std::clamp(value, 0, 255)) << shift);
}

std::uint32_t argbOf(COLORREF colour)
{
    // Moves COLORREF red from the low byte into ARGB bits 16–23 and forces full alpha. Example:
    // 0x000000FF becomes 0xFFFF0000.
    return 0xFF000000u | (static_cast<std::uint32_t>(channelOf(colour, 0)) << 16) |
           (static_cast<std::uint32_t>(channelOf(colour, 1)) << 8) | static_cast<std::uint32_t>(channelOf(colour, 2));
}

class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(std::max(width, 0) * std::max(height, 0)))
    {
        // The panel plus a 20-unit margin is fitted by a whole factor of at least 1. Example: 800
        // × 600 gives min(800 / 380, 600 / 240) = 2 and an origin of (40, 80). A too-small window
        // keeps scale 1 with a negative origin, and fillPixels clips the overflow.
        scale_ = std::max(1, std::min(width / (kPanelWidth + 20), height / (kPanelHeight + 20)));
        originX_ = (width - kPanelWidth * scale_) / 2;
        originY_ = (height - kPanelHeight * scale_) / 2;
    }

    // Fills a box given in panel units.
    void fill(const Box& box, std::uint32_t argb)
    {
        fillPixels(originX_ + box.x * scale_, originY_ + box.y * scale_, box.w * scale_, box.h * scale_, argb);
    }

    void frame(const Box& box, std::uint32_t argb)
    {
        // Draws a 2-unit border just outside the box, leaving its interior untouched.
        fill({box.x - 2, box.y - 2, box.w + 4, 2}, argb);
        fill({box.x - 2, box.y + box.h, box.w + 4, 2}, argb);
        fill({box.x - 2, box.y, 2, box.h}, argb);
        fill({box.x + box.w, box.y, 2, box.h}, argb);
    }

    void text(int x, int y, const char* characters, std::uint32_t argb)
    {
        // Each character advances 6 panel units. A character not in kGlyphs leaves a blank cell.
        for (; *characters; ++characters, x += 6) {
            for (const Glyph& glyph : kGlyphs) {
                if (glyph.c != *characters)
                    continue;
                for (int row = 0; row < 7; ++row) {
                    for (int column = 0; column < 5; ++column) {
                        // Bit 4 of a row is the leftmost of the five columns.
                        if (glyph.rows[static_cast<std::size_t>(row)] & (0x10 >> column))
                            fill({x + column, y + row, 1, 1}, argb);
                    }
                }
            }
        }
    }

    // The panel position of a pixel.
    void toPanel(int px, int py, int& x, int& y) const
    {
        // The correction makes pixels left of or above the origin map to negative panel positions
        // instead of 0. Example: one pixel left of the origin at scale 2 gives −1, so it cannot
        // hit a box at the panel's edge.
        x = (px - originX_) / scale_ - (px < originX_ ? 1 : 0);
        y = (py - originY_) / scale_ - (py < originY_ ? 1 : 0);
    }

    // Moves the buffer out, leaving the canvas without pixels.
    std::vector<std::uint32_t> take() { return std::move(pixels_); }

private:
    void fillPixels(int x, int y, int w, int h, std::uint32_t argb)
    {
        const int x0 = std::max(x, 0);
        const int y0 = std::max(y, 0);
        const int x1 = std::min(x + w, width_);
        const int y1 = std::min(y + h, height_);
        // Rows outside the window are skipped, and a box clipped to nothing fills zero pixels.
        for (int row = y0; row < y1; ++row)
            std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row * width_ + x0), std::max(x1 - x0, 0), argb);
    }

    int width_;
    int height_;
    int scale_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    std::vector<std::uint32_t> pixels_;
};

constexpr std::uint32_t kPanelColour = 0xFF303030u;
constexpr std::uint32_t kTextColour = 0xFFE0E0E0u;
constexpr std::uint32_t kFocusColour = 0xFFFFD040u;

// The dialog's state while it is open.
struct Dialog {
    HWND owner = nullptr;
    COLORREF colour = 0;
    // Points at the caller's array of kCustomColourCount entries.
    COLORREF* custom = nullptr;
    int focus = 0;
    // The next custom slot ADD writes. It starts at 0 each time the dialog opens, so slots are
    // overwritten in order and wrap after 16.
    int nextCustom = 0;
    // The slider under a held left button, or −1 when none is being dragged.
    int draggedSlider = -1;
    bool done = false;
    bool ok = false;

    void setFromSlider(int channel, int panelX)
    {
        // Example: panelX 168 gives value 168 − 40 = 128. Positions past either end clamp to 0 or
        // 255.
        colour = withChannel(colour, channel, panelX - kSliderX);
    }

    void click(int panelX, int panelY)
    {
        if (kOkButton.contains(panelX, panelY)) {
            done = ok = true;
        } else if (kCancelButton.contains(panelX, panelY)) {
            done = true;
        } else if (kAddButton.contains(panelX, panelY)) {
            addCustom();
        } else {
            for (int channel = 0; channel < 3; ++channel) {
                const Box box = sliderBox(channel);
                // The hit zone extends 4 units past each end of the track, so a click just beyond
                // it sets 0 or 255 through the clamp.
                if (box.contains(panelX, panelY) ||
                    (panelY >= box.y && panelY < box.y + box.h && panelX >= box.x - 4 && panelX < box.x + box.w + 4)) {
                    focus = channel;
                    draggedSlider = channel;
                    setFromSlider(channel, panelX);
                }
            }
            for (int index = 0; index < kCustomColourCount; ++index) {
                if (swatchBox(index).contains(panelX, panelY))
                    colour = custom[index] & 0x00FFFFFFu;
            }
        }
    }

    void addCustom()
    {
        custom[nextCustom] = colour;
        nextCustom = (nextCustom + 1) % kCustomColourCount;
    }

    void key(SDL_Keycode key)
    {
        const int value = channelOf(colour, focus);
        switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: done = ok = true; break;
        case SDLK_ESCAPE: done = true; break;
        // Adding 2 modulo 3 moves focus back one slider, wrapping from red to blue.
        case SDLK_UP: focus = (focus + 2) % 3; break;
        case SDLK_DOWN:
        case SDLK_TAB: focus = (focus + 1) % 3; break;
        case SDLK_LEFT: colour = withChannel(colour, focus, value - 1); break;
        case SDLK_RIGHT: colour = withChannel(colour, focus, value + 1); break;
        // Page keys step by 16, and the arrow keys by 1.
        case SDLK_PAGEDOWN: colour = withChannel(colour, focus, value - 16); break;
        case SDLK_PAGEUP: colour = withChannel(colour, focus, value + 16); break;
        case SDLK_HOME: colour = withChannel(colour, focus, 0); break;
        case SDLK_END: colour = withChannel(colour, focus, 255); break;
        case SDLK_a: addCustom(); break;
        default: break;
        }
    }

    Canvas layoutCanvas() const
    {
        // Rebuilt from the current client size on every pointer event, so hit-testing follows
        // window resizes the same way drawing does.
        RECT client = {0, 0, 0, 0};
        GetClientRect(owner, &client);
        return Canvas(client.right, client.bottom);
    }

    // Acts on one event; events of other windows are dropped.
    void handle(const SDL_Event& event)
    {
        // With no owner the id is 0, and only events carrying window id 0 are handled.
        const std::uint32_t ownerId = owner ? owner->sdlId : 0;
        switch (event.type) {
        case SDL_KEYDOWN:
            if (event.key.windowID == ownerId)
                key(event.key.keysym.sym);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const bool motion = event.type == SDL_MOUSEMOTION;
            const std::uint32_t windowId = motion ? event.motion.windowID : event.button.windowID;
            if (windowId != ownerId)
                return;
            // Only the left button starts or ends a drag. Motion events have no button field to
            // check.
            if (!motion && event.button.button != SDL_BUTTON_LEFT)
                return;
            int panelX = 0;
            int panelY = 0;
            layoutCanvas().toPanel(motion ? event.motion.x : event.button.x, motion ? event.motion.y : event.button.y,
                                   panelX, panelY);
            // A press hit-tests the panel, motion moves the dragged slider, and a release anywhere
            // ends the drag.
            if (down)
                click(panelX, panelY);
            else if (motion && draggedSlider >= 0)
                setFromSlider(draggedSlider, panelX);
            else if (!down && !motion)
                draggedSlider = -1;
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID == ownerId && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Closing the window cancels the dialog; the program then
                // sees the close as well.
                done = true;
                // done is set before the copy is queued, so neither loop in ChooseColorA reads it
                // back.
                SDL_Event again = event;
                SDL_PushEvent(&again);
            }
            return;
        case SDL_QUIT: {
            done = true;
            SDL_Event again = event;
            SDL_PushEvent(&again);
            return;
        }
        default: return;
        }
    }

    bool show() const
    {
        RECT client = {0, 0, 0, 0};
        // False when there is no client area or presenting fails. ChooseColorA then treats the
        // dialog as not visible.
        if (!GetClientRect(owner, &client) || client.right <= 0 || client.bottom <= 0)
            return false;
        const std::vector<std::uint32_t> image = drawColourDialog(client.right, client.bottom, colour, custom, focus);
        return presentWindowImage(owner, image.data(), client.right, client.bottom);
    }
};

} // namespace

std::vector<std::uint32_t> drawColourDialog(int width, int height, COLORREF colour, const COLORREF* customColours,
                                            int focusedSlider)
{
    Canvas canvas(width, height);
    // The oversized box covers the whole window at any scale, because fillPixels clips it.
    canvas.fill({-2000, -2000, 6000, 6000}, 0xFF101010u);
    canvas.fill({0, 0, kPanelWidth, kPanelHeight}, kPanelColour);
    canvas.fill(kPreview, argbOf(colour));
    canvas.frame(kPreview, kTextColour);

    canvas.fill(kOkButton, 0xFF305030u);
    canvas.text(kOkButton.x + 24, kOkButton.y + 9, "OK", kTextColour);
    canvas.fill(kCancelButton, 0xFF503030u);
    canvas.text(kCancelButton.x + 42, kCancelButton.y + 9, "CANCEL", kTextColour);
    canvas.fill(kAddButton, 0xFF404040u);
    canvas.text(kAddButton.x + 21, kAddButton.y + 9, "ADD", kTextColour);

    static constexpr const char* kLabels[] = {"R", "G", "B"};
    for (int channel = 0; channel < 3; ++channel) {
        const Box box = sliderBox(channel);
        for (int value = 0; value < 256; ++value)
            canvas.fill({box.x + value, box.y, 1, box.h}, argbOf(withChannel(colour, channel, value)));
        const int current = channelOf(colour, channel);
        // The marker is 3 units wide, centred on the current value, and reaches 3 units beyond the
        // track on each side.
        canvas.fill({box.x + current - 1, box.y - 3, 3, box.h + 6}, kTextColour);
        if (channel == focusedSlider)
            canvas.frame(box, kFocusColour);
        canvas.text(20, box.y + 5, kLabels[channel], channel == focusedSlider ? kFocusColour : kTextColour);
        // Always three digits, zero-padded: 7 prints as "007".
        char digits[4] = {char('0' + current / 100), char('0' + current / 10 % 10), char('0' + current % 10), 0};
        canvas.text(box.x + box.w + 10, box.y + 5, digits, kTextColour);
    }
    for (int index = 0; index < kCustomColourCount; ++index) {
        const Box box = swatchBox(index);
        canvas.fill({box.x - 1, box.y - 1, box.w + 2, box.h + 2}, 0xFF808080u);
        // Without an array, every swatch is drawn black.
        canvas.fill(box, argbOf(customColours ? customColours[index] : 0));
    }
    return canvas.take();
}

BOOL ChooseColorA(CHOOSECOLORA* choice)
{
    // The custom colour array is required because ADD and the swatches index it directly.
    if (choice == nullptr || choice->lStructSize != sizeof(CHOOSECOLORA) || choice->lpCustColors == nullptr)
        return FALSE;
    Dialog dialog;
    dialog.owner = IsWindow(choice->hwndOwner) ? choice->hwndOwner : nullptr;
    // Without CC_RGBINIT the dialog starts at black. With it, the top byte of rgbResult is
    // ignored.
    dialog.colour = (choice->Flags & CC_RGBINIT) ? (choice->rgbResult & 0x00FFFFFFu) : 0;
    dialog.custom = choice->lpCustColors;

    const bool eventsUp = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    const bool visible = dialog.owner != nullptr && !headlessDisplay() && dialog.show();
    if (!eventsUp) {
        // Without SDL's event subsystem no input can arrive, so the dialog cancels at once.
        dialog.done = true;
    } else if (!visible) {
        // Nobody can answer: act on what is already queued, then cancel.
        SDL_PumpEvents();
        SDL_Event event;
        // Every queued event is drained, whatever its window, until the queue empties or a queued
        // key or close finishes the dialog. The result is FALSE unless an Enter was already
        // queued.
        while (!dialog.done && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            dialog.handle(event);
    } else {
        // The pointer is needed while the dialog is open.
        const int cursorWas = SDL_ShowCursor(SDL_QUERY);
        SDL_ShowCursor(SDL_ENABLE);
        while (!dialog.done) {
            SDL_Event event;
            // Waiting at most 100 ms, then redrawing on every pass, keeps the window painted even
            // when no events arrive.
            if (SDL_WaitEventTimeout(&event, 100)) {
                dialog.handle(event);
                while (!dialog.done && SDL_PollEvent(&event))
                    dialog.handle(event);
            }
            if (!dialog.done)
                dialog.show();
        }
        // Restores whatever cursor visibility the program had before the dialog opened.
        SDL_ShowCursor(cursorWas);
    }
    // rgbResult is only written on OK. Custom colours added during a cancelled dialog remain in
    // the caller's array.
    if (dialog.ok)
        choice->rgbResult = dialog.colour;
    return dialog.ok ? TRUE : FALSE;
}
