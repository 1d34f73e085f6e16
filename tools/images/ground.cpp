// The pictures scene's ground: earth with patches of grass (tileable), and
// an overlay of grass tufts and small flowers with alpha.
#include "draw.h"
#include "images.h"
#include "noise.h"

#include <cmath>

namespace {

// Scatters blades by rejection. Each attempt picks a point and keeps it only if a uniform draw
// does not exceed density at that point scaled to 0..1. So count is a number of attempts, not of
// blades, and a density of 1 keeps every attempt.
void bladesOfGrass(Image& image, Random& random, int count, float minLength, float maxLength, bool wrap,
    const std::function<float(float, float)>& density, float alphaScale)
{
    const Raster raster { image.width(), image.height(), wrap };
    for (int i = 0; i < count; ++i) {
        const float x = random.range(0, static_cast<float>(image.width())), y = random.range(0, static_cast<float>(image.height()));
        if (random.unit() > density(x / image.width(), y / image.height()))
            continue;
        const float lengthPx = random.range(minLength, maxLength);
        // -1.5708 is -π/2, so a blade with no jitter runs toward smaller y; the ±0.6 radian jitter
        // leans it either way.
        const float angle = -1.5708f + random.range(-0.6f, 0.6f);
        const Vec2 base { x, y };
        // The blade is two segments of half its length each, base to mid to tip, so the tip can
        // bend away from the lower half.
        const Vec2 mid = base + Vec2 { std::cos(angle), std::sin(angle) } * (lengthPx * 0.5f);
        const Vec2 tip = mid + Vec2 { std::cos(angle + random.range(-0.4f, 0.4f)), std::sin(angle) } * (lengthPx * 0.5f);
        const float hue = random.unit();
        const Rgba colour = mix(rgb(0.28f, 0.45f, 0.14f), rgb(0.62f, 0.68f, 0.26f), hue);
        const float width = random.range(0.6f, 1.3f);
        rasterPolyline(raster, { base, mid, tip }, width, 0.8f, [&](int px, int py, float c) {
            // On a tiling image the pixel is mixed toward the opaque colour through wrapped
            // indices, so a blade crossing one edge reappears at the opposite one. Otherwise the
            // colour is blended with the coverage times alphaScale.
            if (wrap)
                image.wrapped(px, py) = mix(image.wrapped(px, py), rgb(colour.r, colour.g, colour.b, 1.0f), c * 0.85f * alphaScale);
            else
                image.blend(px, py, colour, c * alphaScale);
        });
    }
}

}

Image makeGround(int size)
{
    Image ground(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float soil = periodicFbm(u, v, 6, 5, 0.55f, 100u);
            const float clods = periodicCells(u, v, 40, 101u).f1;
            const float grass = periodicFbm(u, v, 4, 4, 0.5f, 102u);
            const Rgba earth = mix(rgb(0.36f, 0.25f, 0.16f), rgb(0.55f, 0.41f, 0.27f), clamp01(soil * 0.8f + 0.5f));
            Rgba c = mix(earth, rgb(earth.r * 0.8f, earth.g * 0.78f, earth.b * 0.75f), smoothstep(0.2f, 0.7f, clods));
            c = mix(c, rgb(0.33f, 0.42f, 0.18f), smoothstep(-0.05f, 0.25f, grass) * 0.8f);
            ground.at(x, y) = c;
        }
    // One fixed seed feeds the blades and then the pebbles, so the same size gives the same image,
    // and changing the blade count moves every pebble.
    Random random(777);
    // Uses the same fbm and seed 102 as the grass tint above, so blades gather on the green
    // patches and thin out where the noise falls below about -0.15.
    auto grassDensity = [&](float u, float v) { return smoothstep(-0.15f, 0.2f, periodicFbm(u, v, 4, 4, 0.5f, 102u)); };
    bladesOfGrass(ground, random, 9000, 5.0f, 13.0f, true, grassDensity, 0.8f);
    // Pebbles.
    const Raster raster { size, size, true };
    for (int i = 0; i < 260; ++i) {
        const Vec2 p { random.range(0, static_cast<float>(size)), random.range(0, static_cast<float>(size)) };
        const float tone = random.range(0.45f, 0.7f);
        rasterDisc(raster, p, random.range(0.8f, 2.2f), 0.8f, [&](int x, int y, float c) {
            Rgba& d = ground.wrapped(x, y);
            d = mix(d, rgb(tone, tone * 0.95f, tone * 0.88f), c * 0.8f);
        });
    }
    return ground;
}

Image makeGroundOverlay(int size)
{
    // Starts with alpha 0 everywhere; only the tufts, flowers and loose blades below add coverage.
    Image overlay(size, size, rgb(0.4f, 0.5f, 0.2f, 0.0f));
    Random random(778);
    // Tufts: bunches of blades around random centres.
    const Raster raster { size, size, false };
    for (int t = 0; t < 70; ++t) {
        // Centres stay within 6% to 94% of the size because this raster does not wrap, which keeps
        // most of each tuft inside the image.
        const Vec2 centre { random.range(0.06f, 0.94f) * size, random.range(0.06f, 0.94f) * size };
        const float spread = random.range(6.0f, 18.0f);
        const int blades = 18 + random.below(30);
        for (int b = 0; b < blades; ++b) {
            // Bases spread over the full spread in x but only 0.4 of it in y, making a flat bunch.
            const Vec2 base = centre + Vec2 { random.range(-spread, spread), random.range(-spread * 0.4f, spread * 0.4f) };
            const float lengthPx = random.range(10.0f, 26.0f);
            // Blades lean outward from the centre: a base at +spread tilts by +0.5 radian, and one
            // at the centre stays upright apart from the ±0.3 jitter.
            const float angle = -1.5708f + (base.x - centre.x) / spread * 0.5f + random.range(-0.3f, 0.3f);
            const Vec2 mid = base + Vec2 { std::cos(angle), std::sin(angle) } * (lengthPx * 0.55f);
            const Vec2 tip = mid + Vec2 { std::cos(angle * 1.1f), std::sin(angle) } * (lengthPx * 0.45f);
            const Rgba colour = mix(rgb(0.22f, 0.38f, 0.1f), rgb(0.66f, 0.72f, 0.3f), random.unit());
            rasterPolyline(raster, { base, mid, tip }, random.range(0.7f, 1.4f), 0.8f,
                [&](int x, int y, float c) { overlay.blend(x, y, colour, c * 0.95f); });
        }
        // A few flowers in some tufts.
        if (random.unit() < 0.4f) {
            // About 40% of tufts get three flowers sharing one colour, yellow or red at even odds.
            const Rgba petal = random.unit() < 0.5f ? rgb(0.95f, 0.9f, 0.55f) : rgb(0.9f, 0.45f, 0.4f);
            for (int f = 0; f < 3; ++f) {
                // Flowers sit 12 to 12 + spread pixels toward smaller y from the centre, among the
                // blade tips.
                const Vec2 p = centre + Vec2 { random.range(-spread, spread), random.range(-spread, 0.0f) - 12.0f };
                rasterDisc(raster, p, random.range(1.8f, 3.0f), 0.8f, [&](int x, int y, float c) { overlay.blend(x, y, petal, c); });
            }
        }
    }
    // Loose single blades scattered between the tufts.
    bladesOfGrass(overlay, random, 1400, 6.0f, 14.0f, false, [](float, float) { return 1.0f; }, 0.8f);
    return overlay;
}
