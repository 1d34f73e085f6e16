// How far a fade has come: t / duration while t is below the duration, 1
// from then on. Both are demo milliseconds compared as unsigned numbers, so
// a negative t (a part time that jumped backwards) also gives 1.
#pragma once

#include <cstdint>

float rampProgress(std::int64_t t, std::int64_t duration);
