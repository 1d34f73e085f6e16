/*
 * Keeps a stroke's points in a bounded ring and derives interpolated samples and a cached bounding
 * box from them. addPoint stores each point's colour as its base colour and marks the bounds
 * dirty. bounds recomputes the eight corners only on its first call after that, so code that moves
 * points in place has to mark the bounds itself. sample maps a fractional index onto the two
 * neighbouring points for position and colour, and onto four points for size.
 */
#include "paint/stroke.h"

#include <algorithm>
#include <cmath>

Stroke::Stroke(int capacity)
    : attributes(std::make_unique<StrokeAttributes>())
    , points_(static_cast<std::size_t>(std::max(capacity, 1)))
{
}

Stroke::~Stroke() = default;

void Stroke::addPoint(const StrokePoint& point)
{
    points_.push_back(point);
    // The stored colour is copied into baseColor after the push, so baseColor keeps the colour as
    // it was appended.
    points_.back().baseColor = points_.back().color;
    attributes->boundsDirty = true;
}

void Stroke::clearPoints()
{
    // The dirty flag is left as it is, and bounds skips an empty stroke, so the old corners are
    // returned until a point is added.
    points_.clear();
}

namespace {

std::uint32_t blendByte(D3DCOLOR from, D3DCOLOR to, int shift, float w)
{
    const float a = static_cast<float>((from >> shift) & 0xFFu);
    const float b = static_cast<float>((to >> shift) & 0xFFu);
    // The result is truncated toward zero: weight 0.5 between 0x10 and 0x21 gives 24.5, which
    // becomes 24 (0x18).
    return static_cast<std::uint32_t>(static_cast<int>(w * b + (1.0f - w) * a)) & 0xFFu;
}

} // namespace

StrokeSample Stroke::sample(float u) const
{
    StrokeSample result;
    const int n = pointCount();
    if (n == 0)
        return result;

    float whole = 0.0f;
    // For u = 2.25, whole is 2 and w is 0.25, so e = 2, g = 3, f = 1 and l = 4 in a stroke of at
    // least five points.
    float w = std::modf(u, &whole);
    // Indices beyond the stroke (or before it) read its last (first) point.
    int e = 0;
    // A negative or NaN u lands on the first point. A u at or past the last index lands on the
    // last point; the fraction survives only when whole equals n-1, and there g equals e anyway.
    if (!(whole >= 0.0f)) {
        w = 0.0f;
    } else if (whole >= static_cast<float>(n - 1)) {
        e = n - 1;
        if (whole > static_cast<float>(n - 1))
            w = 0.0f;
    } else {
        e = static_cast<int>(whole);
    }
    if (!(w >= 0.0f))
        w = 0.0f;
    const int f = std::max(e - 1, 0);
    const int g = e + 1 >= n ? n - 1 : e + 1;
    const int l = g + 1 >= n ? n - 1 : g + 1;

    const StrokePoint& pe = point(e);
    const StrokePoint& pg = point(g);
    const float iw = 1.0f - w;
    result.position = {pe.x * iw + pg.x * w, pe.y * iw + pg.y * w, pe.z * iw + pg.z * w};

    const float w2 = w * w;
    const float w3 = w2 * w;
    // At w = 0 this gives exactly pe.size and at w = 1 exactly pg.size, so the size curve passes
    // through the points' own sizes.
    result.size = 0.5f
        * ((3.0f * w3 - 5.0f * w2 + 2.0f) * pe.size + (2.0f * w2 - w3 - w) * point(f).size
            + (w + 4.0f * w2 - 3.0f * w3) * pg.size + (w3 - w2) * point(l).size);

    result.color = blendByte(pe.color, pg.color, 0, w) | blendByte(pe.color, pg.color, 8, w) << 8
        | blendByte(pe.color, pg.color, 16, w) << 16 | blendByte(pe.color, pg.color, 24, w) << 24;
    return result;
}

const Vector3* Stroke::bounds()
{
    StrokeAttributes& a = *attributes;
    // An empty stroke keeps both its previous corners and its dirty flag.
    if (a.boundsDirty && !points_.empty()) {
        Vector3 lo {points_.front().x, points_.front().y, points_.front().z};
        Vector3 hi = lo;
        for (const StrokePoint& p : points_) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        a.corners[0] = {lo.x, lo.y, lo.z};
        a.corners[1] = {lo.x, lo.y, hi.z};
        a.corners[2] = {lo.x, hi.y, lo.z};
        a.corners[3] = {lo.x, hi.y, hi.z};
        a.corners[4] = {hi.x, lo.y, lo.z};
        a.corners[5] = {hi.x, lo.y, hi.z};
        a.corners[6] = {hi.x, hi.y, lo.z};
        a.corners[7] = {hi.x, hi.y, hi.z};
        a.boundsDirty = false;
    }
    return a.corners;
}
