/*
 * Traces one character's 16 x 16 text grid into strokes. traceCharacter repeatedly takes the first
 * "0" found from the bottom row up. It then follows the step symbols through neighbouring cells,
 * blanking each visited cell and appending one point per cell. wobbleCharacter then jitters and
 * shears those points with the one generator from fontWobbleRandom.
 */
#include "paint/stroke_font_writer.h"

#include "app/messages.h"

#include <cstdio>
#include <string>

namespace {

struct Cell {
    int row = -1;
    int column = -1;
};

// Steps 0 to 9 give their digit, and step 10 and every later step give "*", so a long stroke keeps
// following "*" cells.
char symbolOfStep(int step)
{
    return step <= 9 ? static_cast<char>('0' + step) : '*';
}

// First "0" from the bottom row up, columns left to right.
Cell findStrokeStart(const FontGrid& grid)
{
    for (int row = kFontGridSize - 1; row >= 0; --row)
        for (int column = 0; column < kFontGridSize; ++column)
            if (grid[row][column] == '0')
                return {row, column};
    return {};
}

// First cell holding the symbol among the 3 x 3 around the current one,
// rows top to bottom, columns left to right.
Cell findNeighbour(const FontGrid& grid, Cell current, char symbol)
{
    // The 3 x 3 block includes the current cell itself, so at step 0 the start cell, still holding
    // "0", can be found there.
    for (int row = current.row - 1; row <= current.row + 1; ++row) {
        for (int column = current.column - 1; column <= current.column + 1; ++column) {
            if (row < 0 || row >= kFontGridSize || column < 0 || column >= kFontGridSize)
                continue;
            if (grid[row][column] == symbol)
                return {row, column};
        }
    }
    return {};
}

StrokePoint fontPoint(Cell cell)
{
    StrokePoint p;
    // One grid cell is 0.01 units: column 15, row 2 gives x 0.15, y 0.02.
    p.x = static_cast<float>(cell.column) * 0.01f;
    p.y = static_cast<float>(cell.row) * 0.01f;
    p.z = 0.0f;
    p.size = 0.01f;
    p.color = 0x00FFFFFFu;
    p.time = 0.0;
    return p;
}

void reportNoStrokes(const StrokeCharacter& character, const char* source)
{
    std::string text = "Character data contains no stroke information.";
    if (source != nullptr) {
        char where[64];
        std::snprintf(where, sizeof where, " (character %u)", static_cast<unsigned>(character.code));
        text += std::string(" \"") + source + "\"" + where;
    }
    fatalError("StrokeFontWriter", text.c_str());
}

} // namespace

FontGrid emptyFontGrid()
{
    // Cells that no grid line reaches stay blank and never match a step symbol.
    FontGrid grid;
    for (auto& row : grid)
        row.fill(' ');
    return grid;
}

bool traceCharacter(FontGrid& grid, StrokeCharacter& character, const char* source)
{
    for (;;) {
        Cell current = findStrokeStart(grid);
        if (current.row < 0) {
            // Strokes from earlier definitions of the character count too, so only a character
            // with no strokes at all is fatal.
            if (character.strokes.empty()) {
                reportNoStrokes(character, source);
                return false;
            }
            return true;
        }
        auto stroke = boost::shared_ptr<Stroke>(new Stroke(kFontStrokeCapacity));
        character.strokes.push_back(stroke);
        for (int step = 0;; ++step) {
            const Cell next = findNeighbour(grid, current, symbolOfStep(step));
            if (next.row < 0)
                break;
            current = next;
            // Blanking the visited cell stops the walk from revisiting it and hides this stroke's
            // "0" from findStrokeStart. Each outer pass removes at least one "0", so the loop
            // ends.
            grid[current.row][current.column] = ' ';
            const StrokePoint p = fontPoint(current);
            stroke->addPoint(p);
            if (p.x > character.width)
                character.width = p.x;
        }
    }
}

void wobbleCharacter(StrokeCharacter& character, float amplitudeX, float amplitudeY, LcgRandom& random)
{
    for (const auto& stroke : character.strokes) {
        for (int i = 0; i < stroke->pointCount(); ++i) {
            StrokePoint& p = stroke->point(i);
            float x = p.x + (random.next() * 0.02f - 0.01f) * amplitudeX;
            float y = p.y + (random.next() * 0.02f - 0.01f) * amplitudeY;
            // Both shear lines use the jittered, unsheared x and y: a point at y 0.15 moves left
            // by 0.2 * 0.0225 / 0.06 = 0.075.
            const float shearedX = x - 0.2f * (y * y / 0.01f / 6.0f);
            y = y + 0.1f * (x * x / 0.01f / 6.0f);
            x = shearedX;
            p.x = x;
            p.y = y;
        }
        // The points have moved, so the stroke's bounds are marked stale.
        stroke->attributes->boundsDirty = true;
    }
}

LcgRandom& fontWobbleRandom()
{
    static LcgRandom random;
    return random;
}
