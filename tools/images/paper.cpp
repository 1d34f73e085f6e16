// Watercolour paper: a tileable height field of tooth (cellular bumps over
// fine grain), lit from the upper left, a faint cloudy mottle, and fibres
// laid across the tile. Near white, so the paint keeps its colour.
#include "draw.h"
#include "images.h"
#include "noise.h"

#include <cmath>
#include <vector>

namespace {

// Builds the tooth height field in row-major order. Coarse and fine cell bumps are highest where
// f1 is smallest, laid over fine grain and broad waves with weights 0.5, 0.25, 0.15 and 0.2.
std::vector<float> toothHeights(int size)
{
    std::vector<float> heights(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const CellDistances coarse = periodicCells(u, v, 72, 11u);
            const CellDistances fine = periodicCells(u, v, 160, 12u);
            const float bumps = 1.0f - std::min(1.0f, coarse.f1 * 1.1f);
            const float smallBumps = 1.0f - std::min(1.0f, fine.f1 * 1.2f);
            const float grain = periodicFbm(u, v, 128, 3, 0.6f, 13u);
            const float waves = periodicFbm(u, v, 24, 3, 0.5f, 14u);
            heights[static_cast<size_t>(y) * size + x] = 0.5f * bumps + 0.25f * smallBumps + 0.15f * grain + 0.2f * waves;
        }
    return heights;
}

// Each fibre is a random walk whose heading drifts by a fixed bend plus ±0.12 radian per step.
// About 45% are near-white and the rest warm grey.
void layFibres(Image& paper, Random& random, int count, float minLength, float maxLength, float strength)
{
    const Raster raster { paper.width(), paper.height(), true };
    for (int i = 0; i < count; ++i) {
        Vec2 p { random.range(0, static_cast<float>(paper.width())), random.range(0, static_cast<float>(paper.height())) };
        float angle = random.range(0, 6.2831853f);
        const float lengthPx = random.range(minLength, maxLength);
        const float bend = random.range(-0.08f, 0.08f);
        const bool light = random.unit() < 0.45f;
        const float tone = light ? 1.0f : random.range(0.62f, 0.78f);
        const Rgba colour = light ? rgb(1.0f, 1.0f, 0.985f) : rgb(tone, tone * 0.97f, tone * 0.9f);
        const float alpha = strength * random.range(0.4f, 1.0f);
        std::vector<Vec2> points { p };
        // About one step per 4 pixels but at least 2: a 22-pixel fibre takes 5 steps of 4.4
        // pixels.
        const int steps = std::max(2, static_cast<int>(lengthPx / 4.0f));
        for (int s = 0; s < steps; ++s) {
            angle += bend + random.range(-0.12f, 0.12f);
            p = p + Vec2 { std::cos(angle), std::sin(angle) } * (lengthPx / steps);
            points.push_back(p);
        }
        // Mixes only red, green and blue through wrapped pixels, leaving alpha alone and keeping
        // the fibres tileable across the edges.
        rasterPolyline(raster, points, random.range(0.35f, 0.7f), 0.8f, [&](int x, int y, float coverage) {
            Rgba& d = paper.wrapped(x, y);
            const float a = alpha * coverage;
            d.r = mixValue(d.r, colour.r, a);
            d.g = mixValue(d.g, colour.g, a);
            d.b = mixValue(d.b, colour.b, a);
        });
    }
}

}

Image makePaper(int size)
{
    const std::vector<float> heights = toothHeights(size);
    auto height = [&](int x, int y) {
        // Wraps indices in both directions: x = −1 becomes size − 1. The slopes at the tile edges
        // therefore read across the seam, and the lighting tiles too.
        x = (x % size + size) % size;
        y = (y % size + size) % size;
        return heights[static_cast<size_t>(y) * size + x];
    };
    Image paper(size, size);
    const Rgba base = rgb(0.955f, 0.94f, 0.905f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // Light from the upper left: slopes facing it brighten.
            const float dx = height(x + 1, y) - height(x - 1, y);
            const float dy = height(x, y + 1) - height(x, y - 1);
            // Heights rising toward +x and +y darken, so faces turned toward the upper left
            // brighten.
            const float light = -(dx + dy) * 0.9f;
            // Tooth above 0.45 lightens slightly and hollows below it darken.
            const float cavity = (height(x, y) - 0.45f) * 0.05f;
            const float mottle = periodicFbm(u, v, 4, 4, 0.55f, 15u) * 0.018f;
            // Warmth is added to red and taken from blue in equal amounts.
            const float warmth = periodicFbm(u, v, 3, 3, 0.5f, 16u) * 0.012f;
            const float shade = 1.0f + light * 0.55f + cavity + mottle;
            paper.at(x, y) = rgb(base.r * shade + warmth, base.g * shade, base.b * shade - warmth);
        }
    // Many short fibres come first, then a few long faint ones, from one seeded sequence, so their
    // order fixes the result.
    Random random(2024);
    layFibres(paper, random, 2600, 6.0f, 22.0f, 0.22f);
    layFibres(paper, random, 160, 30.0f, 70.0f, 0.12f);
    return paper;
}
