/*
 * Shows modal boxes owned by the main window. A fatal error also sets a process-wide flag and
 * posts a quit request with kFatalExitCode; nothing clears that flag afterwards.
 */
#include "app/messages.h"

#include "app/main_window.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"

#include <string>

namespace {

bool g_fatalErrorReported = false;

// Both texts are widened byte by byte.
std::wstring widen(const char* text)
{
    std::wstring wide;
    // A null text or caption shows as empty.
    for (const char* c = text ? text : ""; *c; ++c)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return wide;
}

} // namespace

void showMessage(const char* caption, const char* text)
{
    MessageBoxW(mainWindow(), widen(text).c_str(), widen(caption).c_str(), MB_OK);
}

void fatalError(const char* caption, const char* text)
{
    showMessage(caption, text);
    g_fatalErrorReported = true;
    PostQuitMessage(kFatalExitCode);
}

bool fatalErrorReported()
{
    return g_fatalErrorReported;
}
