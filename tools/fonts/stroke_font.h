// The stroke font's grid file: glyph polylines in, data/font.txt out.
#pragma once

#include <string>

// Reads the glyph source, builds every character's traces, checks that
// the font loader traces exactly them, and returns the bytes of the grid
// file (lines end with a carriage return only). Throws std::runtime_error
// naming the source line and the problem.
std::string buildStrokeFontFile(const std::string& sourceText);
