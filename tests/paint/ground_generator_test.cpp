/*
 * Grows the ground into a stroke ring and checks it against its definition: stroke and point
 * counts, stroke attributes, geometry around the centre line, and every field colour. An
 * independent model recomputes the colours by replaying the same LcgRandom draws in the same order
 * and redoing the colour arithmetic. The generator's final state must equal the model's, so any
 * added or skipped draw fails. One shared Ground serves most tests, while a second, fresh one
 * shows that generation repeats exactly.
 */
#include "paint/ground_generator.h"
#include "paint/ycbcr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// 27 blocks of 20 field strokes each, the stride field() indexes with.
constexpr int kFieldStrokes = 540;
constexpr int kCentreStrokes = 27;

struct Ground {
    StrokeRing ring;
    LcgRandom random;
    Ground() { growGround(ring, nullptr, random); }
    // Field strokes come first, ordered by block, then rank, with A before B; the centre strokes
    // follow all 540. For example, block 2, rank 3, side B is index 40 + 6 + 1 = 47.
    const Stroke& field(int block, int rank, bool sideB) const { return *ring[block * 20 + rank * 2 + (sideB ? 1 : 0)]; }
    const Stroke& centre(int block) const { return *ring[kFieldStrokes + block]; }
};

const Ground& ground()
{
    // Built on first use and shared, so the ring is grown once for every test that reads it.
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
    // Each block after the first starts with the point carried from the block before. A block of
    // six columns therefore has seven points, and the last block has five columns plus that point,
    // six in all.
    EXPECT_EQ(g.centre(1).pointCount(), 7);
    EXPECT_EQ(g.centre(26).pointCount(), 6);
}

// The colours of the ground worked out again from their definition, apart
// from the generator: the same draws in the same order (positions and sizes
// only consume their draws), the colour arithmetic written out here.
class GroundColourModel {
public:
    // Colours of the A and B field points of one column, by rank.
    struct Column {
        std::uint32_t a[kGroundFieldRanks];
        std::uint32_t b[kGroundFieldRanks];
    };

    GroundColourModel()
    {
        // Height walk start, then three discarded draws.
        for (int i = 0; i < 4; ++i)
            draw();
        // Columns run from z = -300 in steps of 3.75 while z stays at or below 300. At n = 160, z
        // is exactly 300, so there are 161 columns.
        for (int n = 0; -300.0f + 3.75f * static_cast<float>(n) <= 300.0f; ++n) {
            // The per-block draws come before the column's own draws, at the first column of each
            // block.
            if (n % kGroundColumnsPerBlock == 0) {
                draw(); // discarded
                for (int k = 0; k < 2 * kGroundFieldRanks; ++k)
                    draw(); // the phase offsets of A_k and B_k
            }
            draw(); // height walk
            for (int i = 0; i < 3; ++i)
                draw(); // centre point: wave, two size draws
            Column column {};
            for (int k = 0; k < kGroundFieldRanks; ++k) {
                // w falls by a tenth per rank, and m is w + 0.3 capped at 1. Rank 0 gives w = 1.1
                // and m = 1.0.
                const float w = static_cast<float>(11 - k) / 10.0f;
                const float m = std::clamp(w + 0.3f, 0.3f, 1.0f);
                // The tint factor, draw × 0.4 + 0.5, lies in 0.5..0.9.
                const std::uint32_t tint = scale(0xFF506414u, draw() * 0.4f - 0.2f + 0.7f);
                // An A point takes seven draws per rank: tint, four colour draws, size and height.
                // A B point takes six, since its base colour is fixed.
                const std::uint32_t a = scale(tint + scale(randomColour(), 0.2f * w), m);
                column.a[k] = halveCb(a);
                draw(); // size
                draw(); // height
                column.b[k] = scale(0xFF5A6414u + scale(randomColour(), 0.2f * w), m);
                draw(); // size
                draw(); // height
            }
            columns.push_back(column);
        }
    }

    std::vector<Column> columns;
    std::uint32_t state = 1;

private:
    float draw()
    {
        // The next state is state × 22695477 + 1 modulo 2^32. Bits 16 to 30 give 0..32767, which
        // is divided down so each draw lies in 0..1.
        state = state * 22695477u + 1u;
        return static_cast<float>((state >> 16) & 0x7FFFu) / 32767.0f;
    }

    static std::uint32_t channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFFu; }

    // Mirrors scaleColor: alpha is kept, and each colour channel is multiplied, clamped to 0..255
    // and truncated.
    static std::uint32_t scale(std::uint32_t colour, float factor)
    {
        std::uint32_t out = colour & 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            const float v = std::clamp(static_cast<float>(channel(colour, shift)) * factor, 0.0f, 255.0f);
            out |= static_cast<std::uint32_t>(v) << shift;
        }
        return out;
    }

    // Alpha, blue, green, red: one draw each, times 255, truncated.
    std::uint32_t randomColour()
    {
        const std::uint32_t alpha = static_cast<std::uint32_t>(draw() * 255.0f);
        const std::uint32_t blue = static_cast<std::uint32_t>(draw() * 255.0f);
        const std::uint32_t green = static_cast<std::uint32_t>(draw() * 255.0f);
        const std::uint32_t red = static_cast<std::uint32_t>(draw() * 255.0f);
        // The draws come in alpha, blue, green, red order but are packed as ARGB, so reordering
        // the draws would move values between channels.
        return alpha << 24 | red << 16 | green << 8 | blue;
    }

    // To Y'CbCr, Cb halved (arithmetic shift of its signed byte), and back.
    // Exact: the coefficients in ten-thousandths, integer division
    // truncating toward zero as the definition's truncation does.
    static std::uint32_t halveCb(std::uint32_t colour)
    {
        const int r = static_cast<int>(channel(colour, 16));
        const int g = static_cast<int>(channel(colour, 8));
        const int b = static_cast<int>(channel(colour, 0));
        // Integer division truncates toward zero, so negative chroma moves toward zero as
        // toYCbCr's does: -20.73 becomes -20.
        const int y = std::clamp((2990 * r + 5870 * g + 1140 * b) / 10000, 0, 255);
        int cb = std::clamp((5000 * b - 1690 * r - 3320 * g) / 10000, -128, 127);
        const int cr = std::clamp((5000 * r - 4190 * g - 813 * b) / 10000, -128, 127);
        // The right shift of a negative int is arithmetic: -84 becomes -42, and 127 becomes 63.
        cb >>= 1;
        auto byte = [](int tenThousandths) { return static_cast<std::uint32_t>(std::clamp(tenThousandths / 10000, 0, 255)); };
        return (colour & 0xFF000000u) | byte(10000 * y + 14075 * cr) << 16
            | byte(10000 * y - 3455 * cb - 7169 * cr) << 8 | byte(10000 * y + 17790 * cb);
    }
};

TEST(GroundGenerator, ColoursAndDrawsFollowTheirDefinition)
{
    const Ground& g = ground();
    const GroundColourModel model;
    ASSERT_EQ(model.columns.size(), 161u);
    for (int block = 0; block < kCentreStrokes; ++block) {
        // Block 0 starts with its first column; later blocks with the point
        // carried over from the block before (tested below).
        const int firstColumn = block * kGroundColumnsPerBlock - (block == 0 ? 0 : 1);
        for (int k = 0; k < kGroundFieldRanks; ++k) {
            for (bool sideB : {false, true}) {
                const Stroke& stroke = g.field(block, k, sideB);
                // Point 0 is skipped because it is the transparent start or the carried point,
                // which the next test checks.
                for (int i = 1; i < stroke.pointCount(); ++i) {
                    const auto& column = model.columns[static_cast<std::size_t>(firstColumn + i)];
                    EXPECT_EQ(stroke.point(i).color, sideB ? column.b[k] : column.a[k])
                        << "block " << block << " rank " << k << (sideB ? " B" : " A") << " point " << i;
                }
            }
        }
        const Stroke& centre = g.centre(block);
        for (int i = 0; i < centre.pointCount(); ++i)
            EXPECT_EQ(centre.point(i).color, 0xFF6496E4u) << "(77, 116, 176) x 1.3, block " << block;
    }
    // Every draw was made, none twice.
    EXPECT_EQ(g.random.state, model.state);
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
                // A carried field point keeps its predecessor's position and size but has colour
                // 0, so each seam starts transparent. A centre stroke's carried point also keeps
                // the colour.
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
    // Column 160 sits at z = -300 + 3.75 × 160 = 300, the sixth and last point of the last centre
    // stroke.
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
            // Field and centre point indices line up, so A lies on +x and B on -x of the centre at
            // each point, with A at the same z.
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
    // A fresh Ground has its own generator, so matching the shared one point for point shows the
    // result depends only on that generator's starting state.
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
    // The round trip through Y'CbCr truncates, so 63 is checked within 2.
    EXPECT_NEAR(ycc.cb, 63, 2);
    EXPECT_EQ(damped >> 24, 0xFFu);
    EXPECT_LT(damped & 0xFF, 0xFFu);
}
