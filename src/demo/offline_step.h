// The milliseconds the demo clock advances per frame in offline mode. The
// setting is the shell's (g_offlineStep, 40 unless the configuration sets
// it); the clock reads it only through offlineStep().
#pragma once

#include <cstdint>

extern std::int32_t g_offlineStep;

std::int32_t offlineStep();
