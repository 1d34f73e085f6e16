// Lines of text in the stroke font. A line is laid out from the characters'
// own widths: a character moves the pen by its width and a fixed letter
// gap (the font has no kerning), a space by a fixed word gap. Painting
// traces every character stroke by stroke through the font's painter, so
// that words look brushed like the rest of the picture. Characters the font
// lacks are skipped; each is named once in the debug log.
//
// Font units are those of the font's points: 0.01 per grid cell, y down.
#pragma once

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

#include <bitset>
#include <string_view>

class StrokeFont;

namespace corvel::directx {
class VornTexture;
}

// Where a line goes and how large, in scene coordinates (-1 ... 1 both
// ways, y up).
struct TextPlacement {
    enum class Align { left, centre, right };

    // The anchor: the left end, middle or right end of the line (by
    // `align`), at the middle height of its capitals.
    float x = 0.0f;
    float y = 0.0f;
    // Height of the capitals.
    float capHeight = 0.1f;
    // Screen width over height. The square scene is stretched to the
    // screen, so lines are squeezed by it to keep their letters' shape.
    float aspect = 1.0f;
    Align align = Align::centre;
    // Widest the line may be on screen (scene units); a longer line is made
    // smaller. 0: no limit.
    float maxWidth = 0.0f;
};

struct TextLook {
    D3DCOLOR color = 0xFF000000u;
    // Fraction of the line's strokes traced, in writing order (0 ... 1).
    float reveal = 1.0f;
    // Brush half-width: 0.25 paints about two grid cells wide.
    float brush = 0.25f;
};

class StrokeText {
public:
    static constexpr float kLetterGap = 0.05f;
    static constexpr float kWordGap = 0.08f;

    // The font must be loaded: its capital "H" (or, without one, all of its
    // characters) gives the height of the capitals.
    explicit StrokeText(StrokeFont& font);

    // Pen movement after the character: width plus letter gap, the word gap
    // for a space, 0 for a character the font lacks.
    float advance(unsigned char code);
    // From the left edge of the first character to the right edge of the
    // last: the advances without the gap after the last character.
    float width(std::string_view text);
    // Strokes the line paints.
    int strokeCount(std::string_view text);

    float capTop() const { return capTop_; }
    float baseline() const { return baseline_; }

    // The whole line, its strokes traced up to look.reveal.
    void paint(std::string_view text, const TextPlacement& where, const TextLook& look);

    // For lines laid out by the caller: the world transform that puts a line
    // `lineWidth` font units wide at `where`, then characters painted one by
    // one with their left edge at `penX` and a fraction `reveal` of their
    // own strokes traced.
    void placeLine(float lineWidth, const TextPlacement& where);
    void paintCharacter(unsigned char code, float penX, float reveal, const TextLook& look);

    // Whether the font has strokes for the character (a space counts);
    // the first miss of each character is logged.
    bool has(unsigned char code);

private:
    StrokeFont& font_;
    float capTop_ = 0.0f;
    float baseline_ = 0.06f;
    std::bitset<256> reported_;
};

// The device states for painting lines into the current scene, for the
// lifetime of the object: scene coordinates (-1 ... 1, y up), the brush
// texture times the painter's colour, alpha blending, no depth test or
// culling. Depth and culling are given back as they were; the world
// transform goes back to the identity.
class StrokeTextStates {
public:
    explicit StrokeTextStates(const corvel::directx::VornTexture* brush);
    ~StrokeTextStates();
    StrokeTextStates(const StrokeTextStates&) = delete;
    StrokeTextStates& operator=(const StrokeTextStates&) = delete;

private:
    DWORD zEnable_ = 0;
    DWORD zWrite_ = 0;
    DWORD cullMode_ = 0;
};
