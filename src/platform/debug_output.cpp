/*
 * Sends each debug line to the installed sink, if any, and then to standard error when the log is
 * switched on, flushing at once.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

DebugOutputSink& sink()
{
    static DebugOutputSink installed;
    return installed;
}

bool logSwitchedOn()
{
    const char* value = std::getenv("TAVLIN_LOG");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

} // namespace

bool debugOutputToStderr()
{
    // The environment is read once, on first use. Any value other than an empty string or "0"
    // switches the log on, and later changes to the variable are not seen.
    static const bool on = logSwitchedOn();
    return on;
}

void OutputDebugStringA(const char* text)
{
    if (text == nullptr)
        return;
    if (sink())
        sink()(text);
    if (debugOutputToStderr()) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

DebugOutputSink setDebugOutputSink(DebugOutputSink newSink)
{
    return std::exchange(sink(), std::move(newSink));
}
