// Bristle brush dabs. White colour (the stroke colour tints them) with a
// soft, ragged alpha: a footprint whose rim is broken by noise, streaked
// by bristles running along u (the stroke's direction), with dry gaps
// towards the edges. The two dabs differ in shape and wetness.
#include "images.h"
#include "noise.h"

#include <cmath>

namespace {

struct DabShape {
    float radiusX, radiusY; // footprint half axes, in units of the half size
    float squareness;       // 2 ellipse, larger flatter sides
    float ragged;           // how far bristle tips wander from the outline
    float dryness;          // share of bristles that carry little paint
    float bristles;         // bristles across the dab
    std::uint32_t seed;
};

Image makeDab(int size, const DabShape& shape)
{
    Image dab(size, size, rgb(1, 1, 1, 0));
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = (x + 0.5f - half) / half, py = (y + 0.5f - half) / half;
            const float ny = std::fabs(py / shape.radiusY);
            if (ny >= 1.0f)
                continue;
            // Which bristle this row of the dab belongs to, and where in it.
            const float across = (py * 0.5f + 0.5f) * shape.bristles
                + periodicNoise(px * 2.0f + 3.0f, 0.5f, 64, shape.seed) * 0.35f;
            const int bristle = static_cast<int>(std::floor(across));
            const float within = across - bristle;
            const float h1 = hashUnit(bristle, 1, shape.seed), h2 = hashUnit(bristle, 2, shape.seed);
            const float h3 = hashUnit(bristle, 3, shape.seed), h4 = hashUnit(bristle, 4, shape.seed);
            // The envelope is a superellipse; every bristle ends at its own
            // length, so the dab's front and back edges are ragged.
            const float envelope = std::pow(std::max(0.0f, 1.0f - std::pow(ny, shape.squareness)), 1.0f / shape.squareness);
            const float reach = shape.radiusX * envelope * (1.0f - shape.ragged + shape.ragged * 2.0f * h1);
            const float centre = (h2 - 0.5f) * 0.12f;
            const float along = std::fabs(px - centre);
            const float tip = 1.0f - smoothstep(reach - 0.18f, reach, along);
            if (tip <= 0.0f)
                continue;
            const float profile = 0.55f + 0.45f * std::sin(within * 3.14159265f);
            float load = 0.55f + 0.45f * h3;
            if (h4 < shape.dryness)
                load *= 0.3f; // a dry bristle
            // Paint runs out towards the trailing end (negative u) in streaks.
            const float trail = smoothstep(-0.2f, -1.0f, px) * (0.4f + 0.6f * hashUnit(bristle, 5, shape.seed));
            const float clump = 0.8f + 0.2f * periodicNoise(across * 0.3f, px * 0.8f, 64, shape.seed + 7u);
            const float rim = smoothstep(1.0f, 0.8f, ny);
            const float alpha = clamp01(tip * profile * load * clump * rim * (1.0f - trail * 0.8f));
            const float tone = 0.8f + 0.2f * load;
            dab.at(x, y) = rgb(tone, tone, tone, alpha);
        }
    return dab;
}

}

Image makeRoundBrush(int size)
{
    return makeDab(size, { 0.9f, 0.78f, 2.2f, 0.12f, 0.18f, 34.0f, 81u });
}

Image makeFlatBrush(int size)
{
    return makeDab(size, { 0.95f, 0.62f, 3.5f, 0.1f, 0.3f, 26.0f, 91u });
}
