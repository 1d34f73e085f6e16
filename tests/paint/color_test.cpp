/*
 * Checks three colour helpers against worked values: per-channel scaling of packed colours, the
 * global gain adjuster, and Y'CbCr conversion in both directions. Each table-driven test runs
 * every case in a loop and prints the failing input, in hex for colours, so one bad row is easy to
 * find.
 */
#include "paint/color_gain.h"
#include "paint/scale_color.h"
#include "paint/ycbcr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ScaleColor, ScalesClampsAndTruncatesKeepingAlpha)
{
    struct Case {
        D3DCOLOR color;
        float factor;
        D3DCOLOR expected;
    };
    // Results truncate rather than round. 0xFF × 0.43 = 109.65 becomes 109 (0x6D). The centre
    // colour (77, 116, 176) × 1.3 gives 100.1, 150.8 and 228.8, truncated to 0x64, 0x96 and 0xE4.
    // Negative and NaN factors both give black with the alpha byte unchanged.
    const Case cases[] = {
        {0x80C8640Au, 2.0f, 0x80FFC814u}, // (200, 100, 10) doubled, red clamped
        {0x80C8640Au, 0.0f, 0x80000000u}, // black, alpha kept
        {0xFF4D74B0u, 1.3f, 0xFF6496E4u}, // the ground's centre colour
        {0xFF2A2244u, 1.8f, 0xFF4B3D7Au},
        {0xFFFFFFFFu, 0.43f, 0xFF6D6D6Du},
        {0x12345678u, -1.0f, 0x12000000u},
        {0x12345678u, std::numeric_limits<float>::quiet_NaN(), 0x12000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleColor(c.color, c.factor), c.expected) << std::hex << c.color << " x " << c.factor;
}

TEST(ColorGain, AdjustAddsTwiceTheDeltaAndClamps)
{
    struct Case {
        float start;
        float delta;
        float expected;
    };
    // The result is clamped to 0..2 even when the delta is zero: a start of 3 ends at 2 and a
    // start of -1 ends at 0. With a delta, 1 + 2 × 0.6 = 2.2 is cut to 2.
    const Case cases[] = {{1.0f, 0.6f, 2.0f}, {2.0f, -1.5f, 0.0f}, {1.0f, 0.25f, 1.5f}, {3.0f, 0.0f, 2.0f},
        {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        colorGain = c.start;
        adjustColorGain(c.delta);
        EXPECT_FLOAT_EQ(colorGain, c.expected) << c.start << " + 2 x " << c.delta;
    }
    // colorGain is a global, so it is put back to 1 for the tests that follow.
    colorGain = 1.0f;
}

TEST(YCbCr, ConvertsWithTruncationAndSignedChroma)
{
    // Pure blue: Y' = 29.07, Cb = 127.5 -> 127, Cr = -20.73 -> -20.
    const YCbCrColor blue = toYCbCr(0x800000FFu);
    EXPECT_EQ(blue.luma, 29);
    EXPECT_EQ(blue.cb, 127);
    EXPECT_EQ(blue.cr, -20);
    EXPECT_EQ(blue.alpha, 0x80);
    // Pure green: Cb = -84.66 -> -84, Cr = -106.845 -> -106.
    const YCbCrColor green = toYCbCr(0xFF00FF00u);
    EXPECT_EQ(green.luma, 149);
    EXPECT_EQ(green.cb, -84);
    EXPECT_EQ(green.cr, -106);
}

TEST(YCbCr, RoundTripStaysWithinTruncationError)
{
    // Truncation at both ends loses at most a few steps per channel; greys
    // keep their chroma at zero.
    const D3DCOLOR colours[] = {0xFF506414u, 0xFF5A6414u, 0xFF808080u, 0xFFC86432u, 0x7F102030u, 0xFFFFFFFFu};
    for (D3DCOLOR c : colours) {
        const D3DCOLOR back = fromYCbCr(toYCbCr(c));
        EXPECT_EQ(back >> 24, c >> 24);
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((c >> shift) & 0xFF);
            const int b = static_cast<int>((back >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - b), 3) << std::hex << c << " channel " << shift;
        }
    }
    const YCbCrColor grey = toYCbCr(0xFF808080u);
    EXPECT_EQ(grey.cb, 0);
    EXPECT_EQ(grey.cr, 0);
}
