/*
 * Holds the offline clock step, 40 ms by default, behind one getter.
 */
#include "demo/offline_step.h"

std::int32_t g_offlineStep = 40;

std::int32_t offlineStep()
{
    return g_offlineStep;
}
