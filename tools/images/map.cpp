// An old paper map of countryside seen from above, drawn in ink and wash:
// a patchwork of fields with hedges and hatching, woods of little tree
// marks, a meandering river with a stream, roads (double lines), a town
// of small houses at the bridge, a border, a compass star, fold lines and
// stains of age.
#include "draw.h"
#include "images.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const Rgba ink = rgb(0.23f, 0.17f, 0.12f);

// A square grid of coverage values in row-major order, used to keep fields, woods and the town
// apart before anything is painted.
struct Mask {
    int size;
    std::vector<float> values;
    explicit Mask(int s)
        : size(s)
        , values(static_cast<size_t>(s) * s, 0.0f)
    {
    }
    float at(int x, int y) const
    {
        // Reads outside the grid give 0, so callers may sample jittered or off-map points.
        if (x < 0 || y < 0 || x >= size || y >= size)
            return 0.0f;
        return values[static_cast<size_t>(y) * size + x];
    }
    // Returns a plot that keeps the largest coverage per pixel, so overlapping strokes do not add
    // up past their peak. The plot holds this pointer and must not outlive the mask.
    Plot raise()
    {
        return [this](int x, int y, float c) {
            float& v = values[static_cast<size_t>(y) * size + x];
            v = std::max(v, c);
        };
    }
};

// The returned plot holds map by reference, so map must outlive it.
Plot paintWith(Image& map, Rgba colour, float opacity)
{
    return [&map, colour, opacity](int x, int y, float c) { map.blend(x, y, colour, c * opacity); };
}

// Returns steps + 1 points from from toward to. Each is pushed along the unit normal by a sine
// with the given number of waves plus noise, times amplitude. The bend is not zero at t = 0 or 1,
// so the ends sit off the given points. from and to must differ, since the normal divides by their
// distance.
std::vector<Vec2> meander(Vec2 from, Vec2 to, int steps, float amplitude, float waves, std::uint32_t seed)
{
    std::vector<Vec2> points;
    const Vec2 along = to - from;
    const Vec2 normal = Vec2 { -along.y, along.x } * (1.0f / length(along));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const float bend = std::sin(t * waves * 6.2831853f + 0.7f) * 0.6f + periodicNoise(t * 6.0f, 0.5f, 64, seed) * 0.8f;
        points.push_back(from + along * t + normal * (bend * amplitude));
    }
    return points;
}

void drawPaper(Image& map, int size)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float stain = periodicFbm(u, v, 3, 5, 0.55f, 200u);
            const float grain = periodicFbm(u, v, 96, 2, 0.5f, 201u) * 0.025f;
            const float edge = std::min(std::min(u, v), std::min(1.0f - u, 1.0f - v));
            // Age darkens within 12% of the map's edge and where the stain noise is high. Blue
            // loses the most (1.2 against 0.6 for red), which yellows the paper.
            const float age = smoothstep(0.12f, 0.0f, edge) * 0.12f + smoothstep(0.1f, 0.5f, stain) * 0.08f;
            const Rgba paper = rgb(0.93f, 0.87f, 0.72f);
            map.at(x, y) = rgb(paper.r - age * 0.6f + grain, paper.g - age * 0.8f + grain, paper.b - age * 1.2f + grain);
        }
}

// Fields are strips: the land is split into estates (large cells), each
// ploughed in its own direction into columns of varied width, and each
// column into fields of varied length. Borders are hedges.
struct Field {
    std::uint32_t id;
    float border; // distance to the nearest hedge in pixels
};

// Warps the coordinates slightly so hedges wobble, then finds the estate cell and rotates into
// that estate's ploughing angle. It then cuts columns and rows. The returned border is the least
// of the distances to the estate edge and the four strip edges.
Field fieldAt(int x, int y, int size)
{
    const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
    const float wu = u + periodicFbm(u, v, 5, 3, 0.5f, 210u) * 0.012f;
    const float wv = v + periodicFbm(u, v, 5, 3, 0.5f, 211u) * 0.012f;
    // The warp can leave the 0..1 range, so the coordinates are wrapped back before the periodic
    // lookup.
    const CellDistances estate = periodicCells(wu - std::floor(wu), wv - std::floor(wv), 5, 212u);
    const float estateBorder = (estate.f2 - estate.f1) * size / 5.0f * 0.5f;
    const float angle = (estate.nearestId % 90) * 3.14159265f / 180.0f;
    const float rx = wu * size * std::cos(angle) + wv * size * std::sin(angle);
    const float ry = -wu * size * std::sin(angle) + wv * size * std::cos(angle);
    // The estate id fixes a whole-degree angle from 0 to 89 and column widths of 34 to 63 pixels;
    // each column gets rows 50 to 139 pixels long.
    const float columnWidth = 34.0f + (estate.nearestId >> 8) % 30;
    const int column = static_cast<int>(std::floor(rx / columnWidth));
    const float inColumn = rx - column * columnWidth;
    const float rowLength = 50.0f + (hash2(column, 0, estate.nearestId) % 90);
    // Each column's rows start at a random offset, so field ends in neighbouring columns do not
    // line up. Example: with width 40, rx = 130 falls in column 3, 10 pixels in.
    const float shifted = ry + hashUnit(column, 1, estate.nearestId) * rowLength;
    const int row = static_cast<int>(std::floor(shifted / rowLength));
    const float inRow = shifted - row * rowLength;
    const float border = std::min({ estateBorder, inColumn, columnWidth - inColumn, inRow, rowLength - inRow });
    return { hash2(column, row, estate.nearestId), border };
}

void drawFields(Image& map, int size, const Mask& water, const Mask& woods)
{
    const Rgba washes[] = { rgb(0.86f, 0.72f, 0.40f), rgb(0.66f, 0.74f, 0.42f), rgb(0.80f, 0.62f, 0.42f),
        rgb(0.89f, 0.84f, 0.58f), rgb(0.56f, 0.68f, 0.40f), rgb(0.91f, 0.78f, 0.50f), rgb(0.76f, 0.78f, 0.55f) };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The share left for fields is 0 under full water or wood, and such a pixel is skipped
            // entirely.
            const float open = (1.0f - water.at(x, y)) * (1.0f - woods.at(x, y));
            if (open <= 0.0f)
                continue;
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const Field field = fieldAt(x, y, size);
            const std::uint32_t id = field.id;
            // Wash of the field, uneven like watercolour, paler at its edges.
            const float unevenness = 0.7f + 0.3f * periodicFbm(u, v, 24, 2, 0.5f, 213u + (id & 7u));
            // Rises from 0 at 1.5 pixels from the hedge to 1 at 6 pixels. Near borders this fades
            // the wash to 60% and the hatching to nothing.
            const float edgePale = smoothstep(1.5f, 6.0f, field.border);
            map.blend(x, y, washes[id % 7], 0.55f * unevenness * open * (0.6f + 0.4f * edgePale));
            // Furrows or hatching in most fields, along or across the strip.
            if ((id >> 5) % 5 != 0) {
                const float angle = ((id >> 9) % 4) * 0.785398f + ((id >> 12) % 20) * 0.01f;
                const float spacing = 4.0f + ((id >> 16) % 3);
                const float across = (x * std::cos(angle) + y * std::sin(angle)) / spacing;
                // The distance in pixels to the nearest line centre. Example: across 2.3 with
                // spacing 5 gives |0.3 − 0.5| × 5 = 1 pixel, just past the 0.8 where ink begins.
                const float line = std::fabs(across - std::floor(across) - 0.5f) * spacing;
                map.blend(x, y, ink, smoothstep(0.8f, 0.25f, line) * 0.2f * open * edgePale);
            }
            // Hedges along the field borders.
            map.blend(x, y, rgb(0.28f, 0.30f, 0.14f), smoothstep(1.6f, 0.4f, field.border) * 0.8f * open);
        }
}

void drawWoods(Image& map, int size, const Mask& woods, Random& random)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            map.blend(x, y, rgb(0.45f, 0.58f, 0.36f), woods.at(x, y) * 0.55f);
    const Raster raster { size, size, false };
    const float step = 11.0f;
    for (float gy = step * 0.5f; gy < size; gy += step)
        for (float gx = step * 0.5f; gx < size; gx += step) {
            const Vec2 p { gx + random.range(-3.5f, 3.5f), gy + random.range(-3.5f, 3.5f) };
            // Trees are drawn only where the mask is at least 0.9, which keeps them off the fading
            // edges of the woods.
            if (woods.at(static_cast<int>(p.x), static_cast<int>(p.y)) < 0.9f)
                continue;
            const float r = random.range(3.2f, 4.8f);
            rasterDisc(raster, p, r, 0.8f, paintWith(map, rgb(0.36f, 0.5f, 0.28f), 0.7f));
            // Outline: ring as the difference of two discs, and a trunk tick.
            rasterDisc(raster, p, r + 0.9f, 0.8f, [&](int x, int y, float c) {
                const float d = length(Vec2 { x + 0.5f, y + 0.5f } - p);
                if (d > r - 0.6f)
                    map.blend(x, y, rgb(0.16f, 0.24f, 0.12f), c * 0.85f);
            });
            rasterCapsule(raster, { p.x, p.y + r }, { p.x, p.y + r + 2.5f }, 0.6f, 0.6f, paintWith(map, rgb(0.16f, 0.2f, 0.1f), 0.8f));
        }
}

void drawWater(Image& map, int size, const std::vector<Vec2>& river, const std::vector<Vec2>& stream)
{
    const Raster raster { size, size, false };
    // Order matters. The widest dark stroke goes first, and the lighter one over it leaves a dark
    // bank line; then comes a soft pale centre. The stream repeats the two outer strokes.
    rasterPolyline(raster, river, 12.0f, 1.0f, paintWith(map, rgb(0.2f, 0.28f, 0.35f), 0.9f));
    rasterPolyline(raster, river, 10.2f, 1.0f, paintWith(map, rgb(0.55f, 0.68f, 0.74f), 1.0f));
    rasterPolyline(raster, river, 4.0f, 2.5f, paintWith(map, rgb(0.66f, 0.78f, 0.82f), 0.8f));
    rasterPolyline(raster, stream, 3.2f, 0.8f, paintWith(map, rgb(0.2f, 0.28f, 0.35f), 0.85f));
    rasterPolyline(raster, stream, 1.8f, 0.8f, paintWith(map, rgb(0.55f, 0.68f, 0.74f), 1.0f));
}

void drawRoad(Image& map, int size, const std::vector<Vec2>& road, Rgba fill, float halfWidth)
{
    const Raster raster { size, size, false };
    // The ink is 1.1 wider than the fill, so the fill drawn second leaves the two edge lines of a
    // double-lined road.
    rasterPolyline(raster, road, halfWidth + 1.1f, 0.8f, paintWith(map, ink, 0.9f));
    rasterPolyline(raster, road, halfWidth, 0.8f, paintWith(map, fill, 1.0f));
}

float distanceToPolyline(Vec2 p, const std::vector<Vec2>& line)
{
    float best = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i], line[i + 1]));
    return best;
}

Vec2 directionNear(Vec2 p, const std::vector<Vec2>& line)
{
    float best = 1e9f;
    // Falls back to +x for a line of fewer than two points; the 1e-6 floor keeps a zero-length
    // segment from dividing by zero.
    Vec2 direction { 1, 0 };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const float d = distanceToSegment(p, line[i], line[i + 1]);
        if (d < best) {
            best = d;
            direction = line[i + 1] - line[i];
        }
    }
    return direction * (1.0f / std::max(length(direction), 1e-6f));
}

void drawTown(Image& map, int size, Vec2 centre, const std::vector<std::vector<Vec2>>& roads, const std::vector<Vec2>& river,
    Random& random)
{
    const Raster raster { size, size, false };
    int placed = 0;
    // Places at most 85 houses in at most 2000 attempts. An attempt is rejected if it is too near
    // the river or not at the right distance from a road.
    for (int attempt = 0; attempt < 2000 && placed < 85; ++attempt) {
        const float angle = random.range(0, 6.2831853f);
        // The square root of a uniform value spreads points evenly over the disc's area instead of
        // crowding the centre; x is then stretched 1.3 times into an ellipse.
        const float radius = std::sqrt(random.unit()) * 95.0f;
        const Vec2 p = centre + Vec2 { std::cos(angle) * radius * 1.3f, std::sin(angle) * radius };
        if (distanceToPolyline(p, river) < 22.0f)
            continue;
        float roadDistance = 1e9f;
        // roads must not be empty: its first road is the starting candidate for the nearest one.
        const std::vector<Vec2>* nearest = &roads[0];
        for (const auto& road : roads) {
            const float d = distanceToPolyline(p, road);
            if (d < roadDistance) {
                roadDistance = d;
                nearest = &road;
            }
        }
        // Houses stand back at least 8 pixels from the road, and outer ones may stand farther off:
        // at radius 60 the limit is 24 + 9 = 33.
        if (roadDistance < 8.0f || roadDistance > 24.0f + radius * 0.15f)
            continue;
        const Vec2 along = directionNear(p, *nearest);
        const Vec2 across { -along.y, along.x };
        const float w = random.range(4.0f, 8.0f), h = random.range(3.5f, 6.0f);
        // A rectangle aligned with the nearest road segment, with half-lengths w along it and h
        // across, and corners listed in order around it.
        const std::vector<Vec2> house { p + along * w + across * h, p - along * w + across * h, p - along * w - across * h,
            p + along * w - across * h };
        rasterPolygon(raster, house, paintWith(map, rgb(0.62f, 0.28f, 0.22f), 0.9f));
        rasterPolyline(raster, { house[0], house[1], house[2], house[3], house[0] }, 0.6f, 0.7f, paintWith(map, ink, 0.9f));
        ++placed;
    }
    // Church: a cross in a ring beside the square.
    const Vec2 church = centre + Vec2 { 18.0f, -30.0f };
    // An ink disc overpainted by a smaller paper-coloured one leaves a 1.4-pixel ring; the two
    // capsules then make the cross.
    rasterDisc(raster, church, 7.0f, 0.8f, paintWith(map, ink, 0.9f));
    rasterDisc(raster, church, 5.6f, 0.8f, paintWith(map, rgb(0.93f, 0.87f, 0.72f), 1.0f));
    rasterCapsule(raster, church + Vec2 { 0, -4 }, church + Vec2 { 0, 4 }, 0.9f, 0.7f, paintWith(map, ink, 1.0f));
    rasterCapsule(raster, church + Vec2 { -3, -1 }, church + Vec2 { 3, -1 }, 0.9f, 0.7f, paintWith(map, ink, 1.0f));
}

void drawCompass(Image& map, int size, Vec2 c, float r)
{
    const Raster raster { size, size, false };
    // Eight points starting at −π/2, toward smaller y. Even ones reach r and odd ones 0.55 r, each
    // with base corners at 0.16 r, 0.4 radian to either side.
    for (int i = 0; i < 8; ++i) {
        const float angle = i * 3.14159265f / 4.0f - 1.5708f;
        const float reach = (i % 2 == 0) ? r : r * 0.55f;
        const Vec2 tip = c + Vec2 { std::cos(angle), std::sin(angle) } * reach;
        const Vec2 left = c + Vec2 { std::cos(angle - 0.4f), std::sin(angle - 0.4f) } * (r * 0.16f);
        const Vec2 right = c + Vec2 { std::cos(angle + 0.4f), std::sin(angle + 0.4f) } * (r * 0.16f);
        // Each point is split into an ink half and a light half, which gives the star its shaded
        // look.
        rasterPolygon(raster, { c, left, tip }, paintWith(map, ink, 0.85f));
        rasterPolygon(raster, { c, tip, right }, paintWith(map, rgb(0.85f, 0.78f, 0.6f), 0.9f));
        rasterPolyline(raster, { left, tip, right }, 0.6f, 0.7f, paintWith(map, ink, 0.9f));
    }
    // Only the outer 1.2 pixels of the disc are inked, leaving a ring around the star.
    rasterDisc(raster, c, r * 0.72f, 0.8f, [&](int x, int y, float cov) {
        const float d = length(Vec2 { x + 0.5f, y + 0.5f } - c);
        if (d > r * 0.72f - 1.2f)
            map.blend(x, y, ink, cov * 0.7f);
    });
    // The north mark: a small arrow head above the star.
    const Vec2 n = c + Vec2 { 0, -r - 9.0f };
    // The four points run up, diagonally down and up again, tracing the letter N in an 8-pixel
    // square, 9 pixels beyond the top point.
    rasterPolyline(raster, { n + Vec2 { -4, 4 }, n + Vec2 { -4, -4 }, n + Vec2 { 4, 4 }, n + Vec2 { 4, -4 } }, 0.9f, 0.7f,
        paintWith(map, ink, 0.9f));
}

void drawAge(Image& map, int size, Random& random)
{
    const Raster raster { size, size, false };
    // Border: a double frame.
    for (const float inset : { 14.0f, 21.0f }) {
        const float a = inset, b = size - inset;
        rasterPolyline(raster, { { a, a }, { b, a }, { b, b }, { a, b }, { a, a } }, inset < 15.0f ? 1.4f : 0.7f, 0.8f,
            paintWith(map, ink, 0.85f));
    }
    // Fold lines: a crease darker on one side, lighter on the other.
    for (const float at : { size * 0.5f }) {
        rasterCapsule(raster, { at - 1.0f, 0 }, { at - 1.0f, static_cast<float>(size) }, 0.8f, 1.5f, paintWith(map, rgb(0.5f, 0.42f, 0.3f), 0.35f));
        rasterCapsule(raster, { at + 1.0f, 0 }, { at + 1.0f, static_cast<float>(size) }, 0.8f, 1.5f, paintWith(map, rgb(1, 0.97f, 0.9f), 0.4f));
        rasterCapsule(raster, { 0, at - 1.0f }, { static_cast<float>(size), at - 1.0f }, 0.8f, 1.5f, paintWith(map, rgb(0.5f, 0.42f, 0.3f), 0.35f));
        rasterCapsule(raster, { 0, at + 1.0f }, { static_cast<float>(size), at + 1.0f }, 0.8f, 1.5f, paintWith(map, rgb(1, 0.97f, 0.9f), 0.4f));
    }
    // Rings left by cups and spots of foxing.
    for (int i = 0; i < 3; ++i) {
        const Vec2 c { random.range(0.15f, 0.85f) * size, random.range(0.15f, 0.85f) * size };
        const float r = random.range(40.0f, 70.0f);
        rasterDisc(raster, c, r + 3.0f, 2.0f, [&](int x, int y, float cov) {
            const float d = length(Vec2 { x + 0.5f, y + 0.5f } - c);
            // Strongest at distance r and falling off as a Gaussian of 2.5 pixels. The added 0.15
            // stains the inside of the ring faintly too; for example, d = r + 2.5 gives e^−1 +
            // 0.15 ≈ 0.52.
            const float ring = std::exp(-std::pow((d - r) / 2.5f, 2.0f)) + 0.15f;
            map.blend(x, y, rgb(0.55f, 0.4f, 0.22f), cov * ring * 0.2f);
        });
    }
    for (int i = 0; i < 40; ++i) {
        const Vec2 c { random.range(0, static_cast<float>(size)), random.range(0, static_cast<float>(size)) };
        rasterDisc(raster, c, random.range(1.0f, 4.0f), 2.0f, paintWith(map, rgb(0.6f, 0.42f, 0.25f), random.range(0.1f, 0.3f)));
    }
}

}

Image makeMap(int size)
{
    Image map(size, size);
    // One seeded sequence feeds the woods, the town and the age marks in that order, so drawing
    // more in an earlier step changes everything after it.
    Random random(1944);
    // Layout coordinates are written for a 1024-pixel map and scaled by s, which is 1 at the size
    // main uses.
    const float s = size / 1024.0f;
    drawPaper(map, size);

    const std::vector<Vec2> river = meander({ -30 * s, 230 * s }, { 1060 * s, 800 * s }, 160, 95 * s, 2.6f, 220u);
    // The river has 161 points. The stream ends near point 70 (t ≈ 0.44), and the bridge is point
    // 88, where roads[1] ends and roads[2] begins.
    const std::vector<Vec2> stream = meander({ 330 * s, 1040 * s }, river[70], 60, 30 * s, 1.5f, 221u);
    const Vec2 bridge = river[88];
    const Vec2 townCentre = bridge + Vec2 { -40 * s, 30 * s };
    const std::vector<std::vector<Vec2>> roads {
        meander({ 180 * s, -20 * s }, { 840 * s, 1044 * s }, 60, 25 * s, 1.2f, 230u),
        meander({ -20 * s, 640 * s }, bridge, 40, 30 * s, 1.0f, 231u),
        meander(bridge, { 1044 * s, 340 * s }, 40, 35 * s, 1.3f, 232u),
        meander({ 600 * s, 40 * s }, { 380 * s, 560 * s }, 40, 20 * s, 0.8f, 233u),
    };

    const Raster raster { size, size, false };
    Mask water(size);
    // Masks are raised with wider, softer strokes than the painted water, so fields and woods keep
    // clear of the banks.
    rasterPolyline(raster, river, 30.0f * s, 4.0f, water.raise());
    rasterPolyline(raster, stream, 14.0f * s, 3.0f, water.raise());
    Mask woods(size);
    Mask nearTown(size);
    rasterDisc(raster, townCentre, 150.0f * s, 30.0f, nearTown.raise());
    for (const auto& road : roads)
        rasterPolyline(raster, road, 10.0f * s, 2.0f, nearTown.raise());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            // Woods grow where the large-scale fbm passes about 0.2, minus the water and the area
            // around the town and the roads.
            const float forest = smoothstep(0.18f, 0.26f, periodicFbm(u, v, 3, 5, 0.55f, 240u));
            woods.values[static_cast<size_t>(y) * size + x] = forest * (1.0f - water.at(x, y)) * (1.0f - nearTown.at(x, y));
        }

    // Paint order decides what covers what: fields, woods, water, then roads over the water at the
    // bridge, then houses, the compass and the age marks on top. roads[0] is drawn last of the
    // roads, widest and with a red fill.
    drawFields(map, size, water, woods);
    drawWoods(map, size, woods, random);
    drawWater(map, size, river, stream);
    drawRoad(map, size, roads[3], rgb(0.95f, 0.9f, 0.78f), 1.6f * s);
    drawRoad(map, size, roads[1], rgb(0.95f, 0.9f, 0.78f), 2.2f * s);
    drawRoad(map, size, roads[2], rgb(0.95f, 0.9f, 0.78f), 2.2f * s);
    drawRoad(map, size, roads[0], rgb(0.85f, 0.5f, 0.32f), 2.8f * s);
    drawTown(map, size, townCentre, roads, river, random);
    drawCompass(map, size, { 900 * s, 120 * s }, 42 * s);
    drawAge(map, size, random);
    return map;
}
