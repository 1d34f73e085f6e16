// Lines of text in the stroke font: widths from the characters' own widths
// and the fixed gaps, characters the font lacks, tracing by reveal, and
// where a line is placed in the scene.
#include "app/debug_log.h"
#include "corvel/directx/render_states.h"
#include "paint/stroke_font.h"
#include "paint/stroke_text.h"
#include "platform/debug_output.h"
#include "record_device.h"
#include "temp_folder.h"

#include <memory>
#include <string>

namespace {

// "A": one stroke across four cells (width 0.03); "B": one across three
// (0.02); "H": one down four rows, the height of the capitals.
const char* const kFont = "A\r0123\r;\rB\r012\r;\rH\r0\r1\r2\r3\r;\rEOF\r";

class StrokeTextTest : public RecordDeviceTest {
protected:
    void SetUp() override
    {
        RecordDeviceTest::SetUp();
        // The font's painter makes its buffers on the device.
        fontHolder = std::make_unique<StrokeFont>();
        ASSERT_TRUE(font().load(folder.write("font.txt", kFont).c_str()));
    }

    D3DXVECTOR3 placed(float x, float y)
    {
        D3DXMATRIX world;
        corvel::directx::getTransform(&world, corvel::directx::TransformKind::WORLD);
        const D3DXVECTOR3 point(x, y, 0.0f);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &point, &world);
        return out;
    }

    void TearDown() override
    {
        fontHolder.reset();
        RecordDeviceTest::TearDown();
    }

    StrokeFont& font() { return *fontHolder; }

    TempFolder folder;
    std::unique_ptr<StrokeFont> fontHolder;
};

TEST_F(StrokeTextTest, LinesAreAsWideAsTheirCharactersAndFixedGaps)
{
    StrokeText text(font());
    constexpr float gap = StrokeText::kLetterGap;
    constexpr float word = StrokeText::kWordGap;
    struct Case {
        const char* line;
        float width;
        int strokes;
    };
    const Case cases[] = {
        {"", 0.0f, 0},
        {"A", 0.03f, 1},
        {"AB", 0.03f + gap + 0.02f, 2},
        {"A B", 0.03f + gap + word + 0.02f, 2},
        {"ABAB", 2.0f * (0.03f + gap + 0.02f) + gap, 4},
        // Characters the font lacks take no room.
        {"AxB", 0.03f + gap + 0.02f, 2},
        {"x", 0.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(text.width(c.line), c.width, 1e-6f) << c.line;
        EXPECT_EQ(text.strokeCount(c.line), c.strokes) << c.line;
    }
}

TEST_F(StrokeTextTest, AMissingCharacterIsSkippedAndNamedOnce)
{
    std::string logged;
    const DebugOutputSink previous = setDebugOutputSink([&logged](const char* line) { logged += line; });
    StrokeText text(font());
    TextPlacement where;
    for (int i = 0; i < 3; ++i)
        text.paint("AxBx", where, {});
    setDebugOutputSink(previous);

    EXPECT_EQ(log->count(D3DCallKind::DrawIndexedPrimitive), 6u) << "A and B, three times";
    EXPECT_NE(logged.find("0x78"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("0x78"), logged.rfind("0x78")) << logged;
}

TEST_F(StrokeTextTest, RevealTracesTheStrokesInWritingOrder)
{
    StrokeText text(font());
    TextPlacement where;
    struct Case {
        float reveal;
        std::size_t draws;
    };
    for (const Case c : {Case {0.0f, 0}, Case {0.05f, 0}, Case {0.3f, 1}, Case {0.5f, 1}, Case {1.0f, 2}}) {
        log->clear();
        text.paint("AB", where, {0xFF000000u, c.reveal, 0.25f});
        EXPECT_EQ(log->count(D3DCallKind::DrawIndexedPrimitive), c.draws) << c.reveal;
    }
}

TEST_F(StrokeTextTest, LinesArePlacedByTheirAnchorAndSqueezedByTheScreen)
{
    StrokeText text(font());
    ASSERT_LT(text.capTop(), text.baseline());
    const float middle = (text.capTop() + text.baseline()) * 0.5f;
    const float capitals = text.baseline() - text.capTop();
    const float width = text.width("AB");

    TextPlacement where;
    where.x = 0.2f;
    where.y = -0.1f;
    where.capHeight = 0.3f;
    text.paint("AB", where, {});
    // The middle of the line at the anchor, capitals 0.3 high, y upwards.
    EXPECT_NEAR(placed(width * 0.5f, middle).x, 0.2f, 1e-5f);
    EXPECT_NEAR(placed(width * 0.5f, middle).y, -0.1f, 1e-5f);
    EXPECT_NEAR(placed(0.0f, text.capTop()).y - placed(0.0f, text.baseline()).y, 0.3f, 1e-5f);

    // On a screen twice as wide as high the line is half as wide in the
    // square scene; right-aligned, it ends at the anchor.
    where.aspect = 2.0f;
    where.align = TextPlacement::Align::right;
    text.paint("AB", where, {});
    EXPECT_NEAR(placed(width, middle).x, 0.2f, 1e-5f);
    EXPECT_NEAR(placed(width, middle).x - placed(0.0f, middle).x, 0.5f * 0.3f * width / capitals, 1e-5f);

    // A line wider than allowed is made smaller, keeping its shape.
    where.align = TextPlacement::Align::left;
    where.maxWidth = 0.01f;
    text.paint("AB", where, {});
    EXPECT_NEAR(placed(width, middle).x - placed(0.0f, middle).x, 0.01f, 1e-6f);
    EXPECT_NEAR(placed(0.0f, text.capTop()).y - placed(0.0f, text.baseline()).y, 2.0f * 0.01f * capitals / width,
                1e-5f);
}

} // namespace
