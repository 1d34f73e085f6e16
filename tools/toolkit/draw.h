// Anti-aliased rasterising of simple shapes into coverage values. Each
// shape calls `plot(x, y, coverage)` for the pixels it touches; callers
// decide what coverage means (blend a colour, raise an alpha mask, ...).
// With `wrap` the shape may cross the image edges and the plot receives
// coordinates outside the image, to be wrapped by the caller (tiles).
#pragma once

#include <functional>
#include <vector>

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return { a.x + b.x, a.y + b.y }; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return { a.x - b.x, a.y - b.y }; }
inline Vec2 operator*(Vec2 a, float s) { return { a.x * s, a.y * s }; }
float length(Vec2 v);
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b);
Vec2 rotate(Vec2 v, float angle);

using Plot = std::function<void(int x, int y, float coverage)>;

struct Raster {
    int width = 0, height = 0;
    bool wrap = false;
};

// Disc with a soft rim of `softness` pixels.
void rasterDisc(const Raster& r, Vec2 centre, float radius, float softness, const Plot& plot);
// Segment with round caps (a capsule) of the given half width.
void rasterCapsule(const Raster& r, Vec2 a, Vec2 b, float halfWidth, float softness, const Plot& plot);
// Polyline of capsules; each pixel gets the largest coverage of any segment.
void rasterPolyline(const Raster& r, const std::vector<Vec2>& points, float halfWidth, float softness, const Plot& plot);
// Filled polygon (even-odd), supersampled `samples` × `samples` per pixel.
void rasterPolygon(const Raster& r, const std::vector<Vec2>& points, const Plot& plot, int samples = 4);
