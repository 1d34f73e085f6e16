/*
 * Sends the media libraries' log messages of warning level or worse to the debug output, each
 * prefixed "media: ", and installs this callback only once per process.
 */
#include "corvel/media/media_log.h"

#include "platform/debug_output.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace corvel::media {

namespace {

std::mutex g_logLock;

void toDebugLog(void* object, int level, const char* format, va_list arguments)
{
    // Lower levels are more severe, so only warnings, errors and fatal messages get past this
    // test.
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    std::lock_guard<std::mutex> lock(g_logLock);
    std::snprintf(line, sizeof line, "media: ");
    av_log_format_line2(object, level, format, arguments, line + 7, sizeof line - 7, &prefix);
    OutputDebugStringA(line);
}

} // namespace

void routeLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(toDebugLog); });
}

} // namespace corvel::media
