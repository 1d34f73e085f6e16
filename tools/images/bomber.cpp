// A four-engine swept-wing heavy bomber seen from above, as a dark
// silhouette with alpha. The nose points to the top row of the image
// (texture v = 0): in the planes scenes that is -z, the way the formation
// flies. Two engine pods hang under each wing ahead of the leading edge.
#include "draw.h"
#include "images.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Mirror a half outline drawn on the right (x >= 0) into a full polygon
// around the centre line, in image pixels.
std::vector<Vec2> mirrored(const std::vector<Vec2>& rightHalf, float centreX, float scale)
{
    std::vector<Vec2> polygon;
    for (const Vec2& p : rightHalf)
        polygon.push_back({ centreX + p.x * scale, p.y * scale });
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
        polygon.push_back({ centreX - it->x * scale, it->y * scale });
    return polygon;
}

}

Image makeBomber(int size)
{
    // Shapes are drawn in a 512 unit square and scaled to the image.
    const float s = size / 512.0f;
    const float cx = size * 0.5f;
    const Raster raster { size, size, false };
    std::vector<float> coverage(static_cast<size_t>(size) * size, 0.0f);
    std::vector<float> detail(static_cast<size_t>(size) * size, 0.0f);
    auto cover = [&](int x, int y, float c) {
        float& v = coverage[static_cast<size_t>(y) * size + x];
        v = std::max(v, c);
    };
    auto mark = [&](float amount) {
        return [&, amount](int x, int y, float c) {
            float& v = detail[static_cast<size_t>(y) * size + x];
            v = std::max(v, c * amount);
        };
    };

    // Wings: swept back about 35 degrees, thin tips.
    const std::vector<Vec2> wing { { 10, 196 }, { 60, 214 }, { 150, 262 }, { 236, 318 }, { 244, 330 }, { 238, 338 },
        { 150, 300 }, { 60, 278 }, { 10, 276 } };
    rasterPolygon(raster, mirrored(wing, cx, s), cover);
    // Horizontal tail.
    const std::vector<Vec2> tail { { 8, 424 }, { 40, 438 }, { 86, 462 }, { 88, 472 }, { 40, 468 }, { 8, 470 } };
    rasterPolygon(raster, mirrored(tail, cx, s), cover);
    // Fuselage: long, slim, rounded nose, tapering tail.
    const std::vector<Vec2> body { { 0, 30 }, { 6, 34 }, { 11, 44 }, { 13, 64 }, { 14, 120 }, { 14, 330 }, { 12, 420 },
        { 7, 478 }, { 2, 486 } };
    rasterPolygon(raster, mirrored(body, cx, s), cover);
    // Engine pods on pylons, two per wing, ahead of the leading edge.
    for (const float side : { -1.0f, 1.0f })
        for (const float span : { 72.0f, 150.0f }) {
            const float leadingY = 214 + (span - 60) * (262 - 214) / 90.0f;
            const Vec2 front { cx + side * span * s, (leadingY - 26) * s };
            const Vec2 back { cx + side * span * s, (leadingY + 10) * s };
            rasterCapsule(raster, { front.x - 4 * s, front.y }, { back.x - 4 * s, back.y }, 6.5f * s, 1.0f, cover);
            rasterCapsule(raster, { front.x + 4 * s, front.y }, { back.x + 4 * s, back.y }, 6.5f * s, 1.0f, cover);
            // Intake rings, lighter.
            rasterDisc(raster, { front.x - 4 * s, front.y + 1 * s }, 3.2f * s, 1.0f, mark(0.7f));
            rasterDisc(raster, { front.x + 4 * s, front.y + 1 * s }, 3.2f * s, 1.0f, mark(0.7f));
        }
    // Fin seen edge on, cockpit glazing, panel lines: lighter details.
    rasterCapsule(raster, { cx, 400 * s }, { cx, 480 * s }, 2.2f * s, 1.0f, mark(0.55f));
    rasterCapsule(raster, { cx - 5 * s, 46 * s }, { cx + 5 * s, 46 * s }, 2.5f * s, 1.0f, mark(0.8f));
    rasterCapsule(raster, { cx - 7 * s, 54 * s }, { cx + 7 * s, 54 * s }, 1.5f * s, 1.0f, mark(0.5f));
    for (const float side : { -1.0f, 1.0f }) {
        rasterPolyline(raster, { { cx + side * 16 * s, 268 * s }, { cx + side * 150 * s, 292 * s }, { cx + side * 230 * s, 328 * s } },
            0.8f * s, 1.0f, mark(0.35f));
        rasterCapsule(raster, { cx + side * 18 * s, 212 * s }, { cx + side * 226 * s, 320 * s }, 1.2f * s, 1.0f, mark(0.3f));
    }

    Image plane(size, size, rgb(0.1f, 0.1f, 0.12f, 0.0f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float a = coverage[static_cast<size_t>(y) * size + x];
            if (a <= 0.0f)
                continue;
            const float d = detail[static_cast<size_t>(y) * size + x];
            // Dark body with a faint sheen along the spine; details lighter.
            const float spine = std::exp(-std::pow((x + 0.5f - cx) / (6.0f * s), 2.0f)) * 0.06f;
            const float tone = 0.09f + spine + d * 0.22f;
            plane.at(x, y) = rgb(tone, tone * 1.02f, tone * 1.12f, a * (1.0f - 0.25f * d));
        }
    return plane;
}
