/*
 * Tests Stroke, a fixed-capacity point list with attributes and lazily recomputed bounds. It also
 * tests sample(u), where u counts points: position and colour are interpolated linearly between
 * the two points around u, size by Catmull-Rom over four points, and indices clamp at both ends.
 */
#include "paint/stroke.h"

#include <gtest/gtest.h>

namespace {

// Points default to opaque black and size 1, so colour and size matter only where a test passes
// them.
StrokePoint makePoint(float x, float y, float z, D3DCOLOR color = 0xFF000000u, float size = 1.0f)
{
    StrokePoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.color = color;
    p.size = size;
    return p;
}

} // namespace

TEST(Stroke, StartsEmptyWithDefaultAttributes)
{
    Stroke stroke(64);
    EXPECT_EQ(stroke.pointCount(), 0);
    EXPECT_EQ(stroke.capacity(), 64);
    const StrokeAttributes& a = *stroke.attributes;
    EXPECT_FALSE(a.visible);
    EXPECT_TRUE(a.inUse);
    EXPECT_FALSE(a.boundsDirty);
    EXPECT_EQ(a.brushTexture, nullptr);
    EXPECT_FLOAT_EQ(a.step, 0.05f);
    EXPECT_FLOAT_EQ(a.phaseSpeed, 1.0f);
    EXPECT_FLOAT_EQ(a.phaseOffset, 0.0f);
    EXPECT_FLOAT_EQ(a.phaseStep, 0.015f);
}

TEST(Stroke, AddPointCopiesColourIntoBaseColourAndDirtiesBounds)
{
    Stroke stroke(4);
    StrokePoint p = makePoint(1, 2, 3, 0x80112233u);
    // The preset baseColor is overwritten by color on addPoint.
    p.baseColor = 0x12345678u;
    stroke.addPoint(p);
    EXPECT_EQ(stroke.point(0).baseColor, 0x80112233u);
    EXPECT_TRUE(stroke.attributes->boundsDirty);
}

TEST(Stroke, FullStrokeDropsOldestPointAndRecomputesBounds)
{
    Stroke stroke(64);
    for (int i = 0; i < 64; ++i)
        stroke.addPoint(makePoint(static_cast<float>(i), 0, 0));
    // Reading bounds recomputes them and clears boundsDirty.
    EXPECT_FLOAT_EQ(stroke.bounds()[0].x, 0.0f);
    EXPECT_FALSE(stroke.attributes->boundsDirty);

    // A 65th point on a full 64-point stroke drops point 0, so the bounds run from x 1 to 64.
    stroke.addPoint(makePoint(64, 0, 0));
    EXPECT_EQ(stroke.pointCount(), 64);
    EXPECT_FLOAT_EQ(stroke.point(0).x, 1.0f);
    EXPECT_TRUE(stroke.attributes->boundsDirty);
    EXPECT_FLOAT_EQ(stroke.bounds()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(stroke.bounds()[7].x, 64.0f);
}

TEST(Stroke, ClearKeepsCapacity)
{
    Stroke stroke(4);
    stroke.addPoint(makePoint(0, 0, 0));
    stroke.clearPoints();
    EXPECT_EQ(stroke.pointCount(), 0);
    EXPECT_EQ(stroke.capacity(), 4);
}

TEST(Stroke, BoundsCornersInMinMaxOrder)
{
    Stroke stroke(64);
    stroke.addPoint(makePoint(1, -2, 5));
    stroke.addPoint(makePoint(-3, 4, 0));
    stroke.addPoint(makePoint(2, 0, 7));
    // Corner bit 4 picks the maximum x, bit 2 the maximum y and bit 1 the maximum z; corner 0 is
    // all minima and corner 7 all maxima.
    const Vector3* c = stroke.bounds();
    const Vector3 expected[8] = {{-3, -2, 0}, {-3, -2, 7}, {-3, 4, 0}, {-3, 4, 7}, {2, -2, 0}, {2, -2, 7}, {2, 4, 0},
        {2, 4, 7}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], expected[i]) << "corner " << i;
}

TEST(StrokeSampling, OnePointStrokeGivesThatPointForAnyU)
{
    Stroke stroke(64);
    stroke.addPoint(makePoint(1, 2, 3, 0xFF204080u, 0.25f));
    // A u beyond the last point, even 1000, clamps to the single point.
    for (float u : {0.0f, 0.5f, 1.0f, 7.25f, 1000.0f}) {
        const StrokeSample s = stroke.sample(u);
        EXPECT_EQ(s.position, (Vector3 {1, 2, 3})) << u;
        EXPECT_EQ(s.color, 0xFF204080u) << u;
        EXPECT_FLOAT_EQ(s.size, 0.25f) << u;
    }
}

TEST(StrokeSampling, InterpolatesPositionLinearlyAndColourBytewise)
{
    Stroke stroke(64);
    stroke.addPoint(makePoint(0, 0, 0, 0x00000000u, 1.0f));
    stroke.addPoint(makePoint(4, -8, 2, 0xFF6432C8u, 1.0f));
    stroke.addPoint(makePoint(8, 0, 0, 0xFF000000u, 1.0f));

    // u = 0.25 lies a quarter of the way from point 0 to point 1, so (0, 0, 0) to (4, -8, 2) gives
    // (1, -2, 0.5).
    const StrokeSample s = stroke.sample(0.25f);
    EXPECT_FLOAT_EQ(s.position.x, 1.0f);
    EXPECT_FLOAT_EQ(s.position.y, -2.0f);
    EXPECT_FLOAT_EQ(s.position.z, 0.5f);
    // Each byte truncated: 0.25 x (255, 100, 50, 200) = (63.75, 25, 12.5, 50).
    EXPECT_EQ(s.color, 0x3F190C32u);
    // Equal sizes stay equal under the Catmull-Rom weights.
    EXPECT_FLOAT_EQ(s.size, 1.0f);
}

TEST(StrokeSampling, SizeFollowsCatmullRomThroughNeighbours)
{
    Stroke stroke(64);
    // The expected sizes work out as sample(1.5) = 0.5 × 5.625 = 2.8125 and sample(0.5) = 0.5 ×
    // 2.75 = 1.375.
    const float sizes[] = {1.0f, 2.0f, 4.0f, 8.0f};
    for (float size : sizes)
        stroke.addPoint(makePoint(0, 0, 0, 0xFF000000u, size));
    // At w = 0.5 the weights of e, f, g, l are 1.125, -0.125, 1.125, -0.125.
    EXPECT_FLOAT_EQ(stroke.sample(1.5f).size, 0.5f * (1.125f * 2 - 0.125f * 1 + 1.125f * 4 - 0.125f * 8));
    // At whole indices the size is that point's.
    EXPECT_FLOAT_EQ(stroke.sample(2.0f).size, 4.0f);
    // First segment clamps f to point 0.
    EXPECT_FLOAT_EQ(stroke.sample(0.5f).size, 0.5f * (1.125f * 1 - 0.125f * 1 + 1.125f * 2 - 0.125f * 4));
}

TEST(StrokeSampling, IndicesClampAtTheEnds)
{
    Stroke stroke(64);
    stroke.addPoint(makePoint(0, 0, 0));
    stroke.addPoint(makePoint(1, 0, 0));
    stroke.addPoint(makePoint(2, 5, 0));
    // Past the last index both neighbours are point 2.
    EXPECT_EQ(stroke.sample(2.5f).position, (Vector3 {2, 5, 0}));
    // Far past the end, u = 9.75 still reads the last point.
    EXPECT_EQ(stroke.sample(9.75f).position, (Vector3 {2, 5, 0}));
    // Before the first point reads point 0.
    EXPECT_EQ(stroke.sample(-3.5f).position, (Vector3 {0, 0, 0}));
}

TEST(StrokeSampling, EmptyStrokeSamplesAsDefault)
{
    Stroke stroke(64);
    // With no points, sample returns a default sample with zero position and colour.
    const StrokeSample s = stroke.sample(1.5f);
    EXPECT_EQ(s.position, (Vector3 {}));
    EXPECT_EQ(s.color, 0u);
}
