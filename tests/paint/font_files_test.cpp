/*
 * Loads both font formats from files written into a temporary folder. Stroke fonts are
 * carriage-return-terminated text whose grid digits become stroke points; raster font definitions
 * are a binary header followed by glyph records. The tests cover normal parsing, truncated and
 * oversized input, and the fatal paths, which are detected through the quit message the loaders
 * post. Several stroke font tests seed or inspect the shared font wobble random to tie point
 * counts to draws.
 */
#include "paint/raster_font.h"
#include "paint/stroke_font.h"
#include "paint/stroke_font_writer.h"
#include "platform/message_queue.h"
#include "record_device.h"
#include "serializer/file_reader.h"
#include "temp_folder.h"

#include <cstring>

namespace {

using StrokeFontTest = RecordDeviceTest;

// Ends every line, including the last, with a bare carriage return, the separator the stroke font
// loader splits on.
std::string cr(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r";
    return text;
}

// A definition file: magic, six header fields, then the glyph records.
std::string rasterDefinition(std::uint16_t glyphCount, std::uint16_t pages,
    const std::vector<std::array<std::uint16_t, 8>>& glyphs, const char* magic = "FONTRAST")
{
    // Only the first eight bytes of magic are copied, so the header always starts at byte 8. Every
    // field is written little-endian, low byte first, which makes the header 20 bytes and each
    // glyph record 16 bytes.
    std::string bytes(magic, 8);
    auto put = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    for (std::uint16_t v : {std::uint16_t(7), glyphCount, pages, std::uint16_t(1), std::uint16_t(2), std::uint16_t(3)})
        put(v);
    for (const auto& glyph : glyphs)
        for (std::uint16_t v : glyph)
            put(v);
    return bytes;
}

} // namespace

TEST_F(StrokeFontTest, LoadsCharactersFromCarriageReturnLines)
{
    TempFolder folder;
    // Only the first character of a header line is the code, so B's long header still names B.
    // After ";" the next line is read as a header, and B's three single-digit rows give three
    // points.
    const std::string path = folder.write("font.txt",
        cr({"A", "0123", ";", "B-and the rest of the header", "  0", " 1", "2", "EOF", "C", "01"}));
    StrokeFont font;
    // Seeding the shared wobble random makes the draw count below checkable.
    fontWobbleRandom().state = 1;
    ASSERT_TRUE(font.load(path.c_str()));
    ASSERT_EQ(font.character('A').strokes.size(), 1u);
    EXPECT_EQ(font.character('A').strokes[0]->pointCount(), 4);
    EXPECT_FLOAT_EQ(font.character('A').width, 0.03f);
    EXPECT_EQ(font.character('B').strokes.size(), 1u);
    EXPECT_EQ(font.character('B').strokes[0]->pointCount(), 3);
    EXPECT_EQ(font.character('B').code, 'B');
    // "EOF" ended the file.
    EXPECT_TRUE(font.character('C').strokes.empty());
    // Two characters of four and three points took two draws each.
    EXPECT_EQ(fontWobbleRandom().state, [] {
        LcgRandom r;
        for (int i = 0; i < 14; ++i)
            r.next();
        return r.state;
    }());
}

TEST_F(StrokeFontTest, SameFileTwiceWobblesDifferently)
{
    TempFolder folder;
    const std::string path = folder.write("font.txt", cr({"A", "0123", "EOF"}));
    StrokeFont first;
    StrokeFont second;
    first.load(path.c_str());
    // The wobble random is not reset between loads, so the second load continues the sequence and
    // its point offsets differ.
    second.load(path.c_str());
    EXPECT_NE(first.character('A').strokes[0]->point(0).x, second.character('A').strokes[0]->point(0).x);
}

TEST_F(StrokeFontTest, OverlongLinesAndGridsAreCutNotOverrun)
{
    TempFolder folder;
    // A 300-cell row, then 20 grid lines: only 16 x 16 cells are read, and
    // the 17th line is taken as the next header.
    std::string rows = "A\r" + std::string(15, '.') + std::string("0123") + std::string(281, '.') + "\r";
    for (int i = 1; i < 20; ++i)
        rows += "0" + std::string(40, '.') + "\r";
    const std::string path = folder.write("font.txt", rows);
    StrokeFont font;
    EXPECT_TRUE(font.load(path.c_str()));
    const StrokeCharacter& a = font.character('A');
    ASSERT_FALSE(a.strokes.empty());
    // The row was cut after 16 cells: its trace is the lone 0 in the last cell.
    EXPECT_EQ(a.strokes.back()->pointCount(), 1);
    EXPECT_LT(a.width, 0.16f);
    // Each of the 19 following lines begins with '0'. The 17th grid line is therefore read as a
    // header and defines character '0'.
    EXPECT_FALSE(font.character('0').strokes.empty());
}

TEST_F(StrokeFontTest, TruncatedFileEndsLoadingWithoutALoop)
{
    TempFolder folder;
    for (const std::string& text : {std::string("A\r012"), std::string("A\r0"), std::string("A"), std::string(),
             std::string("A\r0\rB\r"), std::string("A\n\r0\r\nB\r\n01\r\nEOF\r\n")}) {
        const std::string path = folder.write("font.txt", text);
        StrokeFont font;
        // Each input ends mid-character or mid-grid. Load must still return true, so a missing
        // terminator is tolerated rather than reported.
        EXPECT_TRUE(font.load(path.c_str())) << text;
    }
    // CR LF endings: the line feed is not part of the next line.
    StrokeFont font;
    font.load(folder.write("crlf.txt", "A\r\n0\r\n;\r\nB\r\n01\r\nEOF\r\n").c_str());
    EXPECT_EQ(font.character('B').strokes.size(), 1u);
    EXPECT_EQ(font.character('\n').strokes.size(), 0u);
}

TEST_F(StrokeFontTest, CharacterWithoutStrokesIsFatal)
{
    TempFolder folder;
    StrokeFont font;
    // The grid holds only dots, so A gets no stroke: load fails, posts quit and stops before
    // reaching B.
    EXPECT_FALSE(font.load(folder.write("font.txt", cr({"A", "....", ";", "B", "01", "EOF"})).c_str()));
    EXPECT_TRUE(quitMessagePosted());
    EXPECT_TRUE(font.character('B').strokes.empty());
}

TEST_F(StrokeFontTest, MissingFileIsReportedByTheReader)
{
    TempFolder folder;
    StrokeFont font;
    EXPECT_FALSE(font.load(folder.file("absent.txt").c_str()));
    EXPECT_TRUE(quitMessagePosted());
}

TEST(RasterFontDefinition, ReadsHeaderAndGlyphsWithFallback)
{
    TempFolder folder;
    const std::string path = folder.write("font.tab",
        rasterDefinition(2, 0, {{'A', 1, 2, 3, 4, 5, 6, 7}, {'!', 9, 9, 9, 9, 9, 9, 9}}));
    Serializer::FileReader reader(path.c_str());
    RasterFontDefinition definition;
    ASSERT_TRUE(readRasterFontDefinition(reader, path.c_str(), definition));
    EXPECT_EQ(definition.headerValue, 7);
    EXPECT_EQ(definition.glyphCount, 2);
    EXPECT_EQ(definition.moreHeaderValues, (std::array<std::uint16_t, 3> {1, 2, 3}));
    ASSERT_EQ(definition.glyphs.size(), 2u);
    EXPECT_EQ(definition.glyphs.at('A').values[7], 7);
    EXPECT_EQ(definition.fallback.code(), '!');
}

TEST(RasterFontDefinition, ShortFilesAreNeverReadPast)
{
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t glyphs;
    };
    // Three glyphs make 20 + 48 = 68 bytes. Dropping 5 leaves 63, inside the third record, so two
    // glyphs are kept. A 13-byte file ends inside the header and a 5-byte file inside the magic.
    const std::string full = rasterDefinition(3, 0, {{'A'}, {'B'}, {'C'}});
    const Case cases[] = {
        {"glyph count beyond the file", rasterDefinition(500, 0, {{'A'}, {'B'}}), 2},
        {"cut inside a glyph", full.substr(0, full.size() - 5), 2},
        {"cut inside the header", full.substr(0, 13), 0},
        {"cut inside the magic", full.substr(0, 5), 0},
        {"empty", std::string(), 0},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("short.tab", c.bytes);
        Serializer::FileReader reader(path.c_str());
        RasterFontDefinition definition;
        EXPECT_FALSE(readRasterFontDefinition(reader, path.c_str(), definition)) << c.name;
        EXPECT_EQ(definition.glyphs.size(), c.glyphs) << c.name;
        // None of these inputs contains a '!' record, so the fallback keeps code 0.
        EXPECT_EQ(definition.fallback.code(), 0) << c.name;
    }
    EXPECT_TRUE(quitMessagePosted());
}

TEST(RasterFontDefinition, WrongMagicIsReportedAndReadingGoesOn)
{
    TempFolder folder;
    // A bad magic is reported through the quit message but does not fail the read. The header and
    // glyphs are still parsed, and the '!' record's values land in the fallback.
    const std::string path = folder.write("bad.tab", rasterDefinition(1, 0, {{'!', 1}}, "FONTRAZZ"));
    Serializer::FileReader reader(path.c_str());
    RasterFontDefinition definition;
    EXPECT_TRUE(readRasterFontDefinition(reader, path.c_str(), definition));
    EXPECT_TRUE(quitMessagePosted());
    EXPECT_EQ(definition.fallback.values[1], 1);
}

TEST(RasterFontDefinition, BaseNameLosesOnlyTheExtensionOfTheLastComponent)
{
    EXPECT_EQ(rasterFontBaseName("font//kartika"), "font//kartika");
    EXPECT_EQ(rasterFontBaseName("font//kartika.tab"), "font//kartika");
    EXPECT_EQ(rasterFontBaseName("./font/kartika"), "./font/kartika");
    // Both slash and backslash end a directory part, so the dot in "a.b" is ignored and only the
    // final ".y" is dropped.
    EXPECT_EQ(rasterFontBaseName("a.b\\kartika.x.y"), "a.b\\kartika.x");
}

TEST_F(StrokeFontTest, ARasterFontWithoutItsPagesIsReportedNamingThePage)
{
    TempFolder folder;
    folder.write("mini.tab", rasterDefinition(1, 2, {{'!', 1}}));
    RasterFont font;
    ::testing::internal::CaptureStderr();
    // The definition written as mini.tab names two pages, and no page image exists. Stderr must
    // name the first page, mini000.tga.
    EXPECT_FALSE(font.load(folder.file("mini.fnt").c_str()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("mini000.tga"), std::string::npos) << said;
    EXPECT_TRUE(quitMessagePosted());
    // The posted quit is cleared so it does not carry into later tests.
    clearMessageQueue();
}

