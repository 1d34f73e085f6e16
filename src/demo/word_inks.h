// The inks of the words painted into the show, and how a word is faded.
// The scene is paper-white where the sky is bright, so the words are dark
// pigment; each reads on a scene of its own colour.
#pragma once

#include "platform/d3dx9_math.h"

inline constexpr D3DCOLOR kTitleInk = 0xFF1B1512u;
inline constexpr D3DCOLOR kBylineInk = 0xFF3A0A06u;
inline constexpr D3DCOLOR kNumbersInk = 0xFF7A120Cu;
inline constexpr D3DCOLOR kCaptionInk = 0xFF1F1A1Cu;

// The ink with `amount` (0 ... 1) of its strength. A brush stroke lays
// dozens of overlapping dabs, so the alpha of each dab is chosen for the
// stroke as a whole to show about `amount` of the ink.
D3DCOLOR inkAt(D3DCOLOR ink, float amount);
