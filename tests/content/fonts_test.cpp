// The fonts: the stroke font's grid file read line by line and traced by
// the program's own tracer, and the raster font's definition and pages.
#include "stage_files.h"

#include "paint/stroke_font_writer.h"
#include "serializer/file_reader.h"
#include "serializer/read_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Reads "data//font.txt" as the loader does: header line, up to 16 grid
// lines ended early by ";" or "EOF", then the next header; traces each.
std::map<unsigned char, StrokeCharacter> readStrokeFont(const char* path, std::string& problem)
{
    // On success `problem` is never written, so the caller must pass it in empty and treat any
    // text in it as a failure; on failure the map still holds every character read so far.
    std::map<unsigned char, StrokeCharacter> characters;
    Serializer::FileReader reader(path);
    if (!reader.isOpen()) {
        problem = "cannot open";
        return characters;
    }
    char line[256];
    // Each pass of this loop starts with one header line whose first byte is the character code,
    // so "EOF" met where a header is expected ends the file normally.
    while (Serializer::readLine(reader, line)) {
        if (std::strcmp(line, "EOF") == 0)
            return characters;
        const unsigned char code = static_cast<unsigned char>(line[0]);
        // A fresh grid for each character keeps cells of the previous glyph out of this one when
        // it has fewer or shorter rows.
        FontGrid grid = emptyFontGrid();
        // This records an "EOF" met inside a grid, so the character read so far is still traced
        // and checked before the function returns.
        bool ended = false;
        for (int row = 0; row < kFontGridSize; ++row) {
            char gridLine[256];
            if (!Serializer::readLine(reader, gridLine)) {
                problem = "file ends inside a grid";
                return characters;
            }
            // A ";" line ends the grid before 16 rows, and the rows below keep what emptyFontGrid
            // put there.
            if (gridLine[0] == ';')
                break;
            if (std::strcmp(gridLine, "EOF") == 0) {
                ended = true;
                break;
            }
            // The width check comes before the copy, so a longer line never indexes past
            // kFontGridSize columns of a row.
            if (std::strlen(gridLine) > static_cast<size_t>(kFontGridSize)) {
                problem = std::string("grid line wider than 16 cells in ") + static_cast<char>(code);
                return characters;
            }
            for (int column = 0; gridLine[column]; ++column)
                grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = gridLine[column];
        }
        // Digit and "*" cells are counted before tracing, because the check below expects no digit
        // cells afterwards. For example, 5 digits and 2 stars must come back as strokes holding 7
        // points in all.
        int cells = 0;
        for (const auto& rowCells : grid)
            for (const char cell : rowCells)
                cells += (cell >= '0' && cell <= '9') || cell == '*';
        // operator[] inserts the entry before tracing, so a character whose trace fails still
        // appears in the returned map.
        StrokeCharacter& character = characters[code];
        character.code = code;
        if (!traceCharacter(grid, character)) {
            problem = std::string("no strokes in ") + static_cast<char>(code);
            return characters;
        }
        // A digit cell still present after tracing is one the tracer never reached.
        for (const auto& rowCells : grid)
            for (const char cell : rowCells)
                if (cell >= '0' && cell <= '9') {
                    problem = std::string("untraced cells left in ") + static_cast<char>(code);
                    return characters;
                }
        // Stroke point counts are summed and compared with the cell count, so a stroke that
        // dropped points shows up as a shortfall.
        int points = 0;
        for (const auto& stroke : character.strokes)
            points += stroke->pointCount();
        if (points != cells) {
            problem = std::string("traces of ") + static_cast<char>(code) + " longer than a font stroke keeps";
            return characters;
        }
        // An "EOF" inside the grid ends the file only after this last character has passed every
        // check.
        if (ended)
            return characters;
    }
    // This is reached only when readLine fails where a header was expected, so the file ran out
    // without an "EOF" line.
    problem = "no EOF line";
    return characters;
}

TEST(StrokeFontFile, UsesCarriageReturnsOnly)
{
    const std::string bytes = readFileBytes("data/font.txt");
    ASSERT_FALSE(bytes.empty()) << "data/font.txt is missing";
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "a line feed would become part of the next line";
    // The file must end with the EOF line and its carriage return, with nothing after it.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "EOF\r");
}

// What the loader does not report: cells left untraced, traces cut short
// by the stroke's capacity, a file without its "EOF" line. Which characters
// the show gets is checked on the loaded font (loaders_test).
TEST(StrokeFontFile, EveryGridIsTracedWholeAndTheFileEnds)
{
    std::string problem;
    const auto characters = readStrokeFont("data//font.txt", problem);
    EXPECT_EQ(problem, "");
    // At least 50 characters must have been read, so an empty problem cannot come from a file that
    // ends almost at once.
    EXPECT_GE(characters.size(), 50u);
}

// Six 16-bit fields with no padding between them, read in one call directly after the 8-byte
// magic, in the machine's byte order.
struct RasterHeader {
    std::uint16_t version, glyphs, pages, pixelSize, lineHeight, baseline;
};

TEST(RasterFont, DefinitionMatchesItsPages)
{
    Serializer::FileReader reader("font//kartika.tab");
    ASSERT_TRUE(reader.isOpen()) << "font/kartika.tab is missing";
    char magic[8];
    // Each read asks for a count of fixed-size items, and the assertions compare its result with
    // that count.
    ASSERT_EQ(reader.read(magic, 1, 8), 8u);
    ASSERT_EQ(std::string(magic, 8), "FONTRAST");
    RasterHeader header {};
    ASSERT_EQ(reader.read(&header, 2, 6), 6u);
    EXPECT_EQ(header.version, 1);
    EXPECT_GE(header.pages, 1);
    EXPECT_EQ(header.pixelSize, 44);
    EXPECT_GT(header.lineHeight, header.baseline);
    // With pixelSize 44, the baseline must exceed 22, and the line height must exceed the
    // baseline.
    EXPECT_GT(header.baseline, header.pixelSize / 2);

    std::vector<DecodedImage> pages;
    for (int p = 0; p < header.pages; ++p) {
        char name[64];
        // Pages are numbered from zero in three digits, so page 0 is "font/kartika000.tga".
        std::snprintf(name, sizeof name, "font/kartika%03d.tga", p);
        pages.push_back(decodeImage(name));
        ASSERT_GT(pages.back().width, 0) << name;
    }
    char extra[64];
    // The file one past the counted pages must not exist, so the header's count and the staged
    // pages agree exactly.
    std::snprintf(extra, sizeof extra, "font/kartika%03d.tga", static_cast<int>(header.pages));
    EXPECT_FALSE(fileExists(extra)) << "a page the definition does not count";

    std::set<int> codes;
    for (int g = 0; g < header.glyphs; ++g) {
        // Each glyph record is eight 16-bit values. The first six are code, page, x, y, width and
        // height, and record[7] is the advance checked below.
        std::uint16_t record[8];
        ASSERT_EQ(reader.read(record, 2, 8), 8u) << "glyph " << g;
        const int code = record[0], page = record[1], x = record[2], y = record[3], width = record[4], height = record[5];
        codes.insert(code);
        ASSERT_LT(page, header.pages) << code;
        // Every glyph cell is exactly one line high.
        EXPECT_EQ(height, header.lineHeight) << code;
        EXPECT_LE(x + width, pages[static_cast<size_t>(page)].width) << code;
        EXPECT_LE(y + height, pages[static_cast<size_t>(page)].height) << code;
        EXPECT_GT(record[7], 0) << code << " has no advance";
        // Printable ASCII except space must have some ink, meaning at least one pixel with alpha
        // above 128. Space and control codes may be blank.
        if (code > 32 && code < 127) {
            int ink = 0;
            for (int py = y; py < y + height; ++py)
                for (int px = x; px < x + width; ++px)
                    ink += pages[static_cast<size_t>(page)].pixel(px, py)[3] > 128;
            EXPECT_GT(ink, 0) << "glyph " << code << " is empty";
        }
    }
    char rest;
    // A one-byte read after the last record must return nothing, so the glyph count accounts for
    // the whole file.
    EXPECT_EQ(reader.read(&rest, 1, 1), 0u) << "bytes after the last glyph";
    for (int c = 33; c < 127; ++c)
        EXPECT_TRUE(codes.count(c)) << "no glyph for " << static_cast<char>(c);
    // Four codes above 127 must also be present, outside the ASCII range checked by the loop
    // above.
    EXPECT_TRUE(codes.count(0xC4) && codes.count(0xD6) && codes.count(0xE4) && codes.count(0xF6));
}

}
