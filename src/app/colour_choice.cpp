/*
 * Converts between the program's 0xAARRGGBB colours and the dialog's 0x00BBGGRR form, and opens
 * the platform colour dialog, whose 16 custom colours live in a file-level array for the whole
 * run.
 */
#include "app/colour_choice.h"

#include "platform/colour_dialog.h"

namespace {

// The dialog's custom colours, kept for the whole run.
COLORREF g_customColours[16] = {};

} // namespace

std::uint32_t toDialogColour(std::uint32_t argb)
{
    // For example, 0x80112233 gives 0x00332211.
    return ((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu);
}

std::uint32_t fromDialogColour(std::uint32_t dialogColour)
{
    return 0xFF000000u | ((dialogColour & 0xFFu) << 16) | (dialogColour & 0xFF00u) | ((dialogColour >> 16) & 0xFFu);
}

bool chooseColour(HWND owner, std::uint32_t colour, std::uint32_t* out)
{
    CHOOSECOLORA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.rgbResult = toDialogColour(colour);
    choice.lpCustColors = g_customColours;
    // The dialog opens at rgbResult with its custom-colour part shown.
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&choice))
        return false;
    if (out)
        *out = fromDialogColour(choice.rgbResult);
    return true;
}
