#include "platform/message_box.h"

#include "platform/window_record.h"
#include "platform/window_system.h"

#include <SDL.h>

#include <cstdio>
#include <string>

// With a display the box is SDL's modal one over the owner window; headless,
// or when SDL cannot show one, caption and text go to standard error and
// nothing waits.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT)
{
    const char* shownCaption = caption ? caption : "";
    const char* shownText = text ? text : "";
    if (!headlessDisplay()) {
        SDL_Window* parent = IsWindow(owner) ? sdlWindowOf(owner) : nullptr;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, shownCaption, shownText, parent) == 0)
            return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    std::fflush(stderr);
    return IDOK;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    auto narrow = [](LPCWSTR wide) {
        std::string out;
        for (; wide && *wide; ++wide)
            out.push_back(static_cast<char>(*wide));
        return out;
    };
    return MessageBoxA(owner, narrow(text).c_str(), narrow(caption).c_str(), type);
}
