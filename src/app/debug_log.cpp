/*
 * Formats printf-style text into a stack buffer and passes it to the platform debug output.
 */
#include "app/debug_log.h"

#include "platform/debug_output.h"

#include <cstdarg>
#include <cstdio>

void debugLog(const char* format, ...)
{
    char buffer[kDebugLogBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    OutputDebugStringA(buffer);
}
