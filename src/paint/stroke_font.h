// The font made of strokes: every character a few strokes for the font
// painter, traced from the plain-text grids of "data//font.txt" and given a
// hand-drawn wobble, so that letters look brushed like the rest of the show.
//
// The grid file is read line by line (lines end with a carriage return):
// a header line whose first byte is the character, then up to 16 grid lines
// of up to 16 cells; a line starting with ";" ends a grid early, a line
// "EOF" ends the file. Longer lines and further grid lines are cut off.
#pragma once

#include "paint/stroke_character.h"
#include "platform/d3dx9_math.h"

#include <boost/shared_ptr.hpp>

#include <array>

class FontStrokePainter;

inline constexpr const char* kStrokeFontFile = "data//font.txt";

class StrokeFont {
public:
    // 256 empty characters (code = slot) and the painter.
    StrokeFont();
    ~StrokeFont();

    // Adds the file's characters (a character defined twice gets the strokes
    // of both definitions). False when the file is missing (reported by the
    // file reader) or a character has no strokes (fatal message).
    bool load(const char* path);

    StrokeCharacter& character(unsigned char code) { return *characters[code]; }

    D3DCOLOR color = 0xFFFFFFFFu;
    boost::shared_ptr<FontStrokePainter> painter;
    std::array<boost::shared_ptr<StrokeCharacter>, 256> characters;
};
