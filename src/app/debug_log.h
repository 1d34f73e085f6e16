// The system's one diagnostic log: printf-style, formatted into 1024 bytes
// (longer output is cut) and handed to the platform's debug output.
#pragma once

inline constexpr int kDebugLogBufferSize = 1024;

void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
