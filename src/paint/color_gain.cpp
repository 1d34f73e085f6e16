/*
 * Defines the shared colour gain and its clamped stepping.
 */
#include "paint/color_gain.h"

float colorGain = 1.0f;

void adjustColorGain(float delta)
{
    const float gain = colorGain + 2.0f * delta;
    colorGain = gain > 0.0f ? (gain < 2.0f ? gain : 2.0f) : 0.0f;
}
