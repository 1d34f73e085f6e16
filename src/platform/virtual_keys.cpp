/*
 * Maps SDL key codes to the virtual keys of keyboard messages: letters, digits and F1-F12 by
 * offset within their ranges, the others through a switch.
 */
#include "platform/virtual_keys.h"

#include <SDL.h>

UINT virtualKeyOf(std::int32_t sdlKeycode)
{
    // SDL's letter key codes are the lower-case ASCII letters, so 'q' maps to 'A' + 16, which is
    // 'Q'.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return static_cast<UINT>('A' + (sdlKeycode - SDLK_a));
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return static_cast<UINT>('0' + (sdlKeycode - SDLK_0));
    // Relies on SDLK_F1 ... SDLK_F12 being consecutive, like VK_F1 ... VK_F12: F5 gives 0x70 + 4 =
    // 0x74.
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(sdlKeycode - SDLK_F1);
    switch (sdlKeycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    // Left and right keys, and both Enter keys, share one virtual key each, so they cannot be told
    // apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    default: return 0;
    }
}
