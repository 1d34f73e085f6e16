// The debug output channel. Lines go to standard error only when the user
// switches the log on (environment variable TAVLIN_LOG=1); tests can install
// a sink that receives every line whether or not the log is on.
#pragma once

#include <functional>

void OutputDebugStringA(const char* text);

using DebugOutputSink = std::function<void(const char* text)>;
// Installs a sink (an empty function removes it); returns the previous one.
DebugOutputSink setDebugOutputSink(DebugOutputSink sink);
bool debugOutputToStderr();
