#include "platform/message_box.h"

#include <cstdio>
#include <string>

// Provisional: prints to standard error. The window layer replaces this with
// a real modal box when a display is present.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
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
