#include "paint/ground_generator.h"
#include "paint/ycbcr.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

constexpr int kFieldStrokes = 540;
constexpr int kCentreStrokes = 27;

struct Ground {
    StrokeRing ring;
    LcgRandom random;
    Ground() { growGround(ring, nullptr, random); }
    const Stroke& field(int block, int rank, bool sideB) const { return *ring[block * 20 + rank * 2 + (sideB ? 1 : 0)]; }
    const Stroke& centre(int block) const { return *ring[kFieldStrokes + block]; }
};

const Ground& ground()
{
    static const Ground g;
    return g;
}

} // namespace

TEST(GroundGenerator, Grows27CentreAnd540FieldStrokesOfAtMostSevenPoints)
{
    const Ground& g = ground();
    ASSERT_EQ(g.ring.size(), kFieldStrokes + kCentreStrokes);
    for (int i = 0; i < g.ring.size(); ++i) {
        const StrokeAttributes& a = *g.ring[i]->attributes;
        const bool centre = i >= kFieldStrokes;
        EXPECT_LE(g.ring[i]->pointCount(), 7) << i;
        EXPECT_GE(g.ring[i]->pointCount(), 6) << i;
        EXPECT_TRUE(a.inUse);
        EXPECT_FLOAT_EQ(a.step, centre ? 0.016f : 0.04f) << i;
        EXPECT_FLOAT_EQ(a.phaseSpeed, centre ? 0.11f : 0.2f) << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.phaseStep), centre ? 0x3FF04802u : 0x3F6F7642u) << i;
        if (centre)
            EXPECT_EQ(a.phaseOffset, 0.0f);
        else
            EXPECT_TRUE(a.phaseOffset >= 0.0f && a.phaseOffset <= 3.14f) << i;
    }
    // 161 columns: 26 blocks of six, then five.
    EXPECT_EQ(g.centre(0).pointCount(), 6);
    EXPECT_EQ(g.centre(1).pointCount(), 7);
    EXPECT_EQ(g.centre(26).pointCount(), 6);
}

TEST(GroundGenerator, ExactColoursAndDrawCount)
{
    const Ground& g = ground();
    EXPECT_EQ(g.centre(0).point(0).color, 0xFF6496E4u);
    // Sums of packed colours carry across channels; alpha wraps.
    EXPECT_EQ(g.field(0, 0, false).point(1).color, 0x933E6248u);
    EXPECT_EQ(g.field(0, 0, true).point(1).color, 0xFA8E772Du);
    EXPECT_EQ(g.field(0, 9, false).point(1).color, 0xDD242617u);
    EXPECT_EQ(g.field(0, 9, true).point(1).color, 0x912F330Du);
    EXPECT_EQ(g.field(1, 3, false).point(2).color, 0x9F43542Cu);
    EXPECT_EQ(g.field(1, 3, true).point(2).color, 0xB8747E14u);
    EXPECT_EQ(g.random.state, 896966582u);
}

TEST(GroundGenerator, FirstBlockStartsTransparentLaterBlocksCarryTheLastPoint)
{
    const Ground& g = ground();
    for (int k = 0; k < kGroundFieldRanks; ++k)
        for (bool sideB : {false, true})
            EXPECT_EQ(g.field(0, k, sideB).point(0).color, 0u) << k;

    for (int block = 1; block < kCentreStrokes; ++block) {
        for (int k = 0; k < kGroundFieldRanks; ++k) {
            for (bool sideB : {false, true}) {
                const Stroke& previous = g.field(block - 1, k, sideB);
                const StrokePoint& last = previous.point(previous.pointCount() - 1);
                const StrokePoint& first = g.field(block, k, sideB).point(0);
                EXPECT_EQ(first.color, 0u);
                EXPECT_EQ(first.x, last.x);
                EXPECT_EQ(first.y, last.y);
                EXPECT_EQ(first.z, last.z);
                EXPECT_EQ(first.size, last.size);
            }
        }
        const Stroke& previousCentre = g.centre(block - 1);
        const StrokePoint& last = previousCentre.point(previousCentre.pointCount() - 1);
        const StrokePoint& first = g.centre(block).point(0);
        EXPECT_EQ(first.color, last.color);
        EXPECT_EQ(first.x, last.x);
        EXPECT_EQ(first.z, last.z);
    }
}

TEST(GroundGenerator, CentreLineRunsAlongZAtHeightTenWithFieldsOnEitherSide)
{
    const Ground& g = ground();
    EXPECT_EQ(g.centre(0).point(0).z, -300.0f);
    EXPECT_EQ(g.centre(26).point(5).z, 300.0f);
    for (int block = 0; block < kCentreStrokes; ++block) {
        const Stroke& c = g.centre(block);
        for (int i = 0; i < c.pointCount(); ++i) {
            EXPECT_EQ(c.point(i).y, 10.0f);
            EXPECT_LE(std::fabs(c.point(i).x), 1.11f);
        }
        for (int k = 0; k < kGroundFieldRanks; ++k) {
            const Stroke& a = g.field(block, k, false);
            const Stroke& b = g.field(block, k, true);
            for (int i = 1; i < a.pointCount(); ++i) {
                EXPECT_GT(a.point(i).x, c.point(i).x);
                EXPECT_LT(b.point(i).x, c.point(i).x);
                EXPECT_EQ(a.point(i).z, c.point(i).z);
                EXPECT_LE(a.point(i).y, 10.3f);
            }
        }
    }
}

TEST(GroundGenerator, TwoRunsAreIdentical)
{
    Ground second;
    const Ground& first = ground();
    ASSERT_EQ(second.ring.size(), first.ring.size());
    for (int i = 0; i < first.ring.size(); ++i) {
        const Stroke& a = *first.ring[i];
        const Stroke& b = *second.ring[i];
        ASSERT_EQ(a.pointCount(), b.pointCount());
        EXPECT_EQ(a.attributes->phaseOffset, b.attributes->phaseOffset);
        for (int p = 0; p < a.pointCount(); ++p) {
            EXPECT_EQ(a.point(p).x, b.point(p).x);
            EXPECT_EQ(a.point(p).y, b.point(p).y);
            EXPECT_EQ(a.point(p).size, b.point(p).size);
            EXPECT_EQ(a.point(p).color, b.point(p).color);
        }
    }
}

TEST(GroundGenerator, ChromaDampingHalvesCb)
{
    // Blue (0, 0, 255): Y' 29, Cb 127 -> 63, Cr -20.
    const D3DCOLOR damped = halveBlueChroma(0xFF0000FFu);
    const YCbCrColor ycc = toYCbCr(damped);
    EXPECT_NEAR(ycc.cb, 63, 2);
    EXPECT_EQ(damped >> 24, 0xFFu);
    EXPECT_LT(damped & 0xFF, 0xFFu);
}
