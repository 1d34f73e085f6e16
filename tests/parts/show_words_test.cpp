// The title and the counting numbers: how they follow the cues and the
// count, and that a changed count paints another number.
#include "demo/show_numbers.h"
#include "demo/show_title.h"
#include "paint/stroke_font.h"
#include "paint/stroke_text.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ShowTitle, FadesInFromTitleAndOutFromTitleOutOrTheNumbers)
{
    struct Step {
        std::int32_t titleState;
        double seconds;
        float fade;
        bool washingOut;
    };
    const float in = 1.0f / ShowTitle::kFadeInSeconds;
    const float out = 1.0f / ShowTitle::kFadeOutSeconds;
    const Step steps[] = {
        {ShowTitle::kBeforeTitle, 5.0, 0.0f, false},
        {0, 0.5, 0.5f * in, false},
        {0, 0.5, 1.0f * in, false},
        {0, 10.0, 1.0f, false},
        {1, 0.5, 1.0f - 0.5f * out, true},
        {1, 10.0, 0.0f, true},
        // "TITLE" again traces it in again.
        {0, 0.5, 0.5f * in, false},
        // The numbers take over: the title washes out.
        {3, 0.25, 0.5f * in - 0.25f * out, true},
        {3, 10.0, 0.0f, true},
    };
    ShowTitle title;
    int i = 0;
    for (const Step& step : steps) {
        title.advance(step.titleState, step.seconds);
        EXPECT_NEAR(title.fade, step.fade, 1e-5f) << "step " << i;
        EXPECT_EQ(title.washingOut, step.washingOut) << "step " << i;
        EXPECT_EQ(title.visible(), step.fade > 0.0f) << "step " << i;
        ++i;
    }
}

std::string digitsOf(const ShowNumbers& numbers)
{
    return std::string(numbers.digits().begin(), numbers.digits().end());
}

TEST(ShowNumbers, ChangedDigitsArePaintedAnewAndAStillNumberLeaves)
{
    ShowNumbers numbers;
    numbers.advance(false, 25, 1.0);
    EXPECT_EQ(numbers.shown(), -1) << "nothing before the numbers start";
    EXPECT_EQ(digitsOf(numbers), "      ");

    const double paintHalf = ShowNumbers::kPaintSeconds * 0.5;
    numbers.advance(true, 100, paintHalf);
    EXPECT_EQ(digitsOf(numbers), "   100");
    EXPECT_NEAR(numbers.reveal()[3], 0.5f, 1e-5f);
    EXPECT_NEAR(numbers.reveal()[5], 0.5f, 1e-5f);
    numbers.advance(true, 100, ShowNumbers::kPaintSeconds);
    EXPECT_FLOAT_EQ(numbers.reveal()[5], 1.0f);

    // 100 -> 125: the hundreds stay, the tens and units are painted anew.
    numbers.advance(true, 125, paintHalf);
    EXPECT_EQ(digitsOf(numbers), "   125");
    EXPECT_FLOAT_EQ(numbers.reveal()[3], 1.0f);
    EXPECT_NEAR(numbers.reveal()[4], 0.5f, 1e-5f);
    EXPECT_NEAR(numbers.reveal()[5], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(numbers.presence(), 1.0f);

    // Unchanged for its rest and half its leaving time: half gone; a new
    // count brings it back.
    numbers.advance(true, 125, ShowNumbers::kRestSeconds - paintHalf + ShowNumbers::kLeaveSeconds * 0.5);
    EXPECT_NEAR(numbers.presence(), 0.5f, 1e-4f);
    numbers.advance(true, 150, 0.0);
    EXPECT_FLOAT_EQ(numbers.presence(), 1.0f);

    // Six digits at most.
    numbers.advance(true, 12345678, 0.0);
    EXPECT_EQ(digitsOf(numbers), "999999");
    numbers.advance(true, 0, 0.0);
    EXPECT_EQ(digitsOf(numbers), "     0");
}

// The draws of one painted number: their primitive counts in order.
std::vector<DWORD> paintedNumber(tavlin::test::RecordOnlyDevice& device, StrokeText& text, std::int64_t count)
{
    ShowNumbers numbers;
    numbers.advance(true, count, ShowNumbers::kPaintSeconds);
    device.log().clear();
    numbers.paint(text, 4.0f / 3.0f);
    std::vector<DWORD> draws;
    for (const D3DCall& call : device.log().calls())
        if (call.kind == D3DCallKind::DrawIndexedPrimitive)
            draws.push_back(call.c);
    return draws;
}

TEST(ShowNumbers, TheNumberPaintedChangesWithTheCount)
{
    tavlin::test::RecordOnlyDevice device;
    StrokeFont font;
    ASSERT_TRUE(font.load(kStrokeFontFile));
    StrokeText text(font);
    const std::vector<DWORD> twentyFive = paintedNumber(device, text, 25);
    EXPECT_FALSE(twentyFive.empty());
    EXPECT_EQ(paintedNumber(device, text, 25), twentyFive);
    EXPECT_NE(paintedNumber(device, text, 50), twentyFive);
    EXPECT_GT(paintedNumber(device, text, 125).size(), twentyFive.size());
}

} // namespace
