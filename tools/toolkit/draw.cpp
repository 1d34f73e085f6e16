/*
 * Provides geometry helpers and coverage rasterisers for discs, capsules, polylines and polygons.
 * Each shape first bounds its pixels with clipBox, which clamps the box to the raster unless wrap
 * is set. It then evaluates coverage at pixel centres (x+0.5, y+0.5) and calls plot only where
 * coverage is positive. Discs and capsules use the linear edge ramp from edgeCoverage; polylines
 * merge capsule coverage per pixel before plotting; polygons count supersamples that fall inside
 * the even-odd fill.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <map>

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a, ap = p - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // Projects p onto ab and clamps t to [0,1] so the nearest point stays on the segment; a
    // zero-length segment gives t 0 and measures the distance to a.
    float t = lengthSquared > 0.0f ? (ap.x * ab.x + ap.y * ab.y) / lengthSquared : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return length(p - (a + ab * t));
}

Vec2 rotate(Vec2 v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return { v.x * c - v.y * s, v.x * s + v.y * c };
}

namespace {

struct Box {
    int x0, y0, x1, y1;
};

Box clipBox(const Raster& r, float minX, float minY, float maxX, float maxY)
{
    // The box uses floor and ceil so no partly covered pixel is missed; all four bounds are
    // inclusive.
    Box box { static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), static_cast<int>(std::ceil(maxX)),
        static_cast<int>(std::ceil(maxY)) };
    // With wrap the box may go negative or past the edges, and plot then receives those
    // coordinates unchanged.
    if (!r.wrap) {
        box.x0 = std::max(box.x0, 0);
        box.y0 = std::max(box.y0, 0);
        box.x1 = std::min(box.x1, r.width - 1);
        box.y1 = std::min(box.y1, r.height - 1);
    }
    return box;
}

float edgeCoverage(float distance, float halfWidth, float softness)
{
    // Softness below half a pixel is raised to 0.5. Coverage is exactly 0.5 at distance halfWidth
    // and ramps linearly to 1 at halfWidth - s/2 and to 0 at halfWidth + s/2; for example, with
    // halfWidth 3 and softness 2, distance 2 gives 1 and distance 3.5 gives 0.25.
    const float s = std::max(softness, 0.5f);
    return std::min(1.0f, std::max(0.0f, (halfWidth - distance) / s + 0.5f));
}

}

void rasterDisc(const Raster& r, Vec2 c, float radius, float softness, const Plot& plot)
{
    // Reach adds one pixel beyond the soft rim, so no pixel centre with positive coverage falls
    // outside the box.
    const float reach = radius + softness + 1.0f;
    const Box box = clipBox(r, c.x - reach, c.y - reach, c.x + reach, c.y + reach);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const float d = length(Vec2 { x + 0.5f, y + 0.5f } - c);
            const float coverage = edgeCoverage(d, radius, softness);
            if (coverage > 0.0f)
                plot(x, y, coverage);
        }
}

void rasterCapsule(const Raster& r, Vec2 a, Vec2 b, float halfWidth, float softness, const Plot& plot)
{
    const float reach = halfWidth + softness + 1.0f;
    const Box box = clipBox(r, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
        std::max(a.y, b.y) + reach);
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const float d = distanceToSegment({ x + 0.5f, y + 0.5f }, a, b);
            const float coverage = edgeCoverage(d, halfWidth, softness);
            if (coverage > 0.0f)
                plot(x, y, coverage);
        }
}

void rasterPolyline(const Raster& r, const std::vector<Vec2>& points, float halfWidth, float softness, const Plot& plot)
{
    if (points.empty())
        return;
    if (points.size() == 1) {
        rasterDisc(r, points[0], halfWidth, softness, plot);
        return;
    }
    // Consecutive capsules overlap at their joints and would plot those pixels twice; keeping only
    // the maximum plots each pixel once. Keys are (y, x), so the map replays rows top first, left
    // to right.
    std::map<std::pair<int, int>, float> coverage;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        rasterCapsule(r, points[i], points[i + 1], halfWidth, softness, [&](int x, int y, float c) {
            float& best = coverage[{ y, x }];
            best = std::max(best, c);
        });
    for (const auto& [position, c] : coverage)
        plot(position.second, position.first, c);
}

void rasterPolygon(const Raster& r, const std::vector<Vec2>& points, const Plot& plot, int samples)
{
    if (points.size() < 3)
        return;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const Box box = clipBox(r, minX, minY, maxX, maxY);
    // Each pixel is sampled on a samples×samples grid at sub-cell centres; with 4 samples the
    // offsets are 0.125, 0.375, 0.625 and 0.875.
    const float step = 1.0f / samples;
    std::vector<float> crossings;
    // Holds the sample hits per column for the current pixel row and is reset at the start of each
    // row.
    std::vector<int> counts(static_cast<size_t>(box.x1 - box.x0 + 1));
    for (int y = box.y0; y <= box.y1; ++y) {
        std::fill(counts.begin(), counts.end(), 0);
        for (int sy = 0; sy < samples; ++sy) {
            const float py = y + (sy + 0.5f) * step;
            crossings.clear();
            // j trails i, so each edge (points[j], points[i]) is visited once, including the
            // closing edge from the last point to the first. The half-open test counts a vertex
            // lying on the scanline for only one of its edges and skips horizontal edges, so the
            // division never has a zero denominator.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Vec2 a = points[j], b = points[i];
                if ((a.y <= py) != (b.y <= py))
                    crossings.push_back(a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair up into inside spans (even-odd rule), and a sample counts when
            // it lies in [left, right).
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                for (int x = box.x0; x <= box.x1; ++x)
                    for (int sx = 0; sx < samples; ++sx) {
                        const float px = x + (sx + 0.5f) * step;
                        if (px >= crossings[k] && px < crossings[k + 1])
                            ++counts[static_cast<size_t>(x - box.x0)];
                    }
            }
        }
        for (int x = box.x0; x <= box.x1; ++x) {
            const int count = counts[static_cast<size_t>(x - box.x0)];
            if (count > 0)
                plot(x, y, static_cast<float>(count) / (samples * samples));
        }
    }
}
