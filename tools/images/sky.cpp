// The sky dome's picture, laid out for the sphere's texture coordinates:
// u runs once around the horizon (the image wraps left to right), v from
// the zenith (top row) through the horizon (middle) to the nadir (bottom).
// A painterly gradient: deep blue overhead, warm light on the horizon, a
// hazy lower half; horizontal brush-like streaks and a few cloud bands.
#include "images.h"
#include "noise.h"

#include <cmath>

namespace {

Rgba gradientAt(float elevation)
{
    // elevation: 1 zenith, 0 horizon, -1 nadir.
    const Rgba zenith = rgb(0.20f, 0.33f, 0.58f);
    const Rgba high = rgb(0.38f, 0.55f, 0.78f);
    const Rgba low = rgb(0.72f, 0.78f, 0.84f);
    const Rgba horizon = rgb(0.99f, 0.90f, 0.72f);
    const Rgba haze = rgb(0.80f, 0.72f, 0.70f);
    const Rgba deep = rgb(0.36f, 0.36f, 0.46f);
    if (elevation >= 0.0f) {
        if (elevation > 0.45f)
            return mix(high, zenith, smoothstep(0.45f, 1.0f, elevation));
        if (elevation > 0.12f)
            return mix(low, high, smoothstep(0.12f, 0.45f, elevation));
        return mix(horizon, low, smoothstep(0.0f, 0.12f, elevation));
    }
    const float depth = -elevation;
    if (depth < 0.25f)
        return mix(horizon, haze, smoothstep(0.0f, 0.25f, depth));
    return mix(haze, deep, smoothstep(0.25f, 1.0f, depth));
}

}

Image makeSky(int width, int height)
{
    Image sky(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            // Streaks: noise stretched along u, periodic in u only matters.
            const float streak = periodicFbm(u, v * 0.125f, 6, 5, 0.55f, 70u);
            const float wobble = periodicFbm(u, v, 8, 3, 0.5f, 71u) * 0.04f;
            const float elevation = 1.0f - 2.0f * v + streak * 0.05f + wobble;
            Rgba c = gradientAt(elevation);
            // Brush texture: slight value shifts in long horizontal strokes.
            const float stroke = periodicFbm(u, v * 4.0f, 8, 3, 0.5f, 72u);
            c = mix(c, rgb(c.r * 1.06f, c.g * 1.04f, c.b * 1.02f), clamp01(stroke * 2.0f));
            c = mix(c, rgb(c.r * 0.93f, c.g * 0.94f, c.b * 0.97f), clamp01(-stroke * 2.0f));
            // Bands of cloud just above the horizon, lit warm from below.
            const float bandCentre = 0.36f + 0.03f * periodicNoise(u * 5.0f, 0.5f, 5, 73u);
            const float band = std::exp(-std::pow((v - bandCentre) / 0.05f, 2.0f));
            const float cloud = smoothstep(0.05f, 0.55f, periodicFbm(u, v * 0.5f, 8, 5, 0.55f, 74u) + 0.2f) * band;
            c = mix(c, rgb(1.0f, 0.95f, 0.88f), cloud * 0.65f);
            // A broader glow of light on one side of the horizon.
            const float glowU = std::cos((u - 0.5f) * 6.2831853f) * 0.5f + 0.5f;
            const float glow = std::exp(-std::pow((v - 0.5f) / 0.12f, 2.0f)) * glowU * glowU;
            c = mix(c, rgb(1.0f, 0.93f, 0.78f), glow * 0.45f);
            sky.at(x, y) = rgb(clamp01(c.r), clamp01(c.g), clamp01(c.b));
        }
    return sky;
}
