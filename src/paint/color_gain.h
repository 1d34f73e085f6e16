// Global brush colour gain, shared with the keys (Numpad + and -): the paint
// painters multiply every sample colour by it. Kept in [0, 2].
#pragma once

extern float colorGain;

// Adds twice the delta and clamps to [0, 2]; the per-frame update passes 0,
// which only clamps.
void adjustColorGain(float delta);
