// Turns the plain-text grid of one character into font strokes. Cells hold
// the order in which the brush moves: "0" starts a stroke, "1".."9" are its
// second to tenth points, "*" every further point; each next point is one of
// the eight neighbours of the current cell.
#pragma once

#include "app/lcg_random.h"
#include "paint/stroke_character.h"

#include <array>

inline constexpr int kFontGridSize = 16;
inline constexpr int kFontStrokeCapacity = 4;

using FontGrid = std::array<std::array<char, kFontGridSize>, kFontGridSize>;

FontGrid emptyFontGrid();

// Traces every stroke of the grid into the character (the grid is used up).
// A grid without any stroke for a character that has none yet is fatal: a
// message box (naming `source`, the font file, when given, and the
// character) and the quit request; returns false then.
bool traceCharacter(FontGrid& grid, StrokeCharacter& character, const char* source = nullptr);

// The hand-drawn look: a small random offset per point, then a shear. The
// generator runs on across characters, so the same file always gives the
// same shapes.
void wobbleCharacter(StrokeCharacter& character, float amplitudeX, float amplitudeY, LcgRandom& random);

// The program's one wobble generator (state 1 at first use).
LcgRandom& fontWobbleRandom();
