/*
 * Tests of the stroke XML file: writing through Stroke::write, and reading back with
 * loadStrokeFile into a StrokeList of entries that own their source strokes. writeStrokes builds
 * the same layout loadStrokeFile expects: a "strokes" root with one "stroke" child per stroke, and
 * one "p" element per point. The tests cover rounding to four decimals, the colour element that
 * sits one level deeper than the reader looks, capacity limits, unparsable numbers, logging and
 * exceptions that name the file.
 */
#include "paint/stroke_file.h"
#include "platform/debug_output.h"
#include "serializer/document_reader.h"
#include "serializer/document_writer.h"
#include "serializer/element_reader.h"
#include "serializer/element_writer.h"
#include "serializer/exception.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture files are read from the folder that TAVLIN_FIXTURES_DIR names at build time.
const std::string kFixtures = TAVLIN_FIXTURES_DIR "/paint/";

StrokePoint point(float x, float y, float z, D3DCOLOR color, float size, double time)
{
    StrokePoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.color = color;
    p.size = size;
    p.time = time;
    return p;
}

// Gives each stroke its own "stroke" child under a "strokes" root, the layout that loadStrokeFile
// reads.
void writeStrokes(const std::string& path, const std::vector<Stroke*>& strokes)
{
    Serializer::DocumentFileWriter document(path.c_str());
    Serializer::ElementWriter* root = document.createChild("strokes");
    for (Stroke* stroke : strokes)
        stroke->write(root->createChild("stroke"));
}

} // namespace

TEST(StrokeFile, WritesEachPointAsItsOwnElements)
{
    TempFolder folder;
    Stroke stroke(64);
    stroke.addPoint(point(1, 2, 0.5f, 0xFF204080u, 0.25f, 1500));
    const std::string path = folder.file("one.xml");
    writeStrokes(path, {&stroke});
    const std::string text = TempFolder::read(path);
    for (const char* expected : {"<x>1.0000</x>", "<y>2.0000</y>", "<z>0.5000</z>", "<color>#FF204080</color>",
             "<s>0.2500</s>", "<t>1500.0000</t>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Per point, the coordinates come before the "c" wrapper that holds the colour element, and
    // the size comes after it.
    EXPECT_LT(text.find("<x>"), text.find("<c>"));
    EXPECT_LT(text.find("<c>"), text.find("<s>"));
}

TEST(StrokeFile, RoundTripKeepsGeometryToFourDecimalsAndLosesColours)
{
    TempFolder folder;
    Stroke stroke(64);
    // Rounding to four decimals, traced: 1.23456 becomes 1.2346, z 0.000049 becomes 0.0000, size
    // 0.123456 becomes 0.1235, and time 12.34567 becomes 12.3457. The value -2.5 and the time 1e6
    // come back unchanged.
    stroke.addPoint(point(1.23456f, -2.5f, 0.000049f, 0xFF204080u, 0.123456f, 12.34567));
    stroke.addPoint(point(-7.0f, 3.0f, 1.0f, 0x80FFFFFFu, 2.0f, 1e6));
    const std::string path = folder.file("round.xml");
    writeStrokes(path, {&stroke});

    StrokeList list;
    loadStrokeFile(path.c_str(), nullptr, list);
    ASSERT_EQ(list.size(), 1u);
    const Stroke& back = *list[0].source;
    ASSERT_EQ(back.pointCount(), 2);
    EXPECT_FLOAT_EQ(back.point(0).x, 1.2346f);
    EXPECT_FLOAT_EQ(back.point(0).y, -2.5f);
    EXPECT_FLOAT_EQ(back.point(0).z, 0.0f);
    EXPECT_FLOAT_EQ(back.point(0).size, 0.1235f);
    EXPECT_DOUBLE_EQ(back.point(0).time, 12.3457);
    EXPECT_DOUBLE_EQ(back.point(1).time, 1e6);
    // Colours sit one level deeper than the reader looks.
    EXPECT_EQ(back.point(0).color, 0xFF000000u);
    EXPECT_EQ(back.point(1).color, 0xFF000000u);
}

TEST(StrokeFile, ReadsColourTextInsideCAndSkipsOtherNames)
{
    StrokeList list;
    // A made-up pointer, only compared here, to show the brush passed in is stored in every loaded
    // stroke's attributes.
    corvel::directx::VornTexture* brush = reinterpret_cast<corvel::directx::VornTexture*>(0x10);
    loadStrokeFile((kFixtures + "picture_strokes.xml").c_str(), brush, list);
    ASSERT_EQ(list.size(), 3u);
    for (const PlayerEntry& entry : list) {
        // Each loaded entry has a capacity-64 source stroke, no target yet, and playback starting
        // at point 0.
        EXPECT_EQ(entry.source->capacity(), 64);
        EXPECT_EQ(entry.source->attributes->brushTexture, brush);
        EXPECT_EQ(entry.target, nullptr);
        EXPECT_EQ(entry.nextPoint, 0);
    }
    const Stroke& first = *list[0].source;
    ASSERT_EQ(first.pointCount(), 3); // "P" and "p2" are not points
    EXPECT_EQ(first.point(0).color, 0xFF204080u);
    EXPECT_EQ(first.point(0).baseColor, 0xFF204080u);
    EXPECT_EQ(first.point(1).color, 0xFF000000u);
    // Missing values keep their defaults; unparsable numbers read as 0.
    EXPECT_EQ(first.point(2).x, 3.0f);
    EXPECT_EQ(first.point(2).y, 0.0f);
    EXPECT_EQ(first.point(2).size, 0.0f);
    EXPECT_EQ(first.point(2).time, 20.0);
    EXPECT_EQ(list[1].source->pointCount(), 0);
    EXPECT_EQ(list[2].source->pointCount(), 2);
}

TEST(StrokeFile, MoreThanSixtyFourPointsKeepTheLast)
{
    TempFolder folder;
    std::string xml = "<strokes><stroke>";
    // Writes 70 points with x = 0 to 69. A capacity of 64 keeps only the last 64, so the first one
    // kept has x = 6.
    for (int i = 0; i < 70; ++i)
        xml += "<p><x>" + std::to_string(i) + "</x></p>";
    xml += "</stroke></strokes>";
    const std::string path = folder.write("long.xml", xml);
    StrokeList list;
    loadStrokeFile(path.c_str(), nullptr, list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].source->pointCount(), 64);
    EXPECT_EQ(list[0].source->point(0).x, 6.0f);
}

TEST(StrokeFile, NumbersWithNoFloatToBecomeReadAsUnparsable)
{
    TempFolder folder;
    // 1e39 overflows a float, and nan, -inf and -1e300 also have no float to become, so all four
    // read as 0. t = 5 on the same point still reads, and 3.4e38 fits in a float.
    const std::string path = folder.write("range.xml",
        "<strokes><stroke><p><x>1e39</x><y>nan</y><z>-inf</z><s>-1e300</s><t>5</t></p>"
        "<p><x>3.4e38</x><y>-2.5</y></p></stroke></strokes>");
    StrokeList list;
    loadStrokeFile(path.c_str(), nullptr, list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].source->pointCount(), 2);
    const StrokePoint& bad = list[0].source->point(0);
    EXPECT_EQ(bad.x, 0.0f);
    EXPECT_EQ(bad.y, 0.0f);
    EXPECT_EQ(bad.z, 0.0f);
    EXPECT_EQ(bad.size, 0.0f);
    EXPECT_EQ(bad.time, 5.0);
    EXPECT_EQ(list[0].source->point(1).x, 3.4e38f);
    EXPECT_EQ(list[0].source->point(1).y, -2.5f);
}

TEST(StrokeFile, FileWithoutStrokesRootAddsNothingAndLogsCount)
{
    std::string logged;
    // Sends debug output into the string, and restores the earlier sink at the end.
    const DebugOutputSink previous = setDebugOutputSink([&](const char* text) { logged += text; });
    // The list starts with two default entries. After the three fixture strokes are added, the
    // logged count is the list size 5, not the 3 strokes in the file.
    StrokeList list(2);
    loadStrokeFile((kFixtures + "no_strokes_root.xml").c_str(), nullptr, list);
    EXPECT_EQ(list.size(), 2u);
    // A file without a "strokes" root adds no entries and logs nothing.
    EXPECT_EQ(logged, "");
    loadStrokeFile((kFixtures + "picture_strokes.xml").c_str(), nullptr, list);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(logged, "File:" + kFixtures + "picture_strokes.xml read. 5 strokes.\n");
    setDebugOutputSink(previous);
}

TEST(StrokeFile, MissingOrMalformedFileThrowsNamingIt)
{
    TempFolder folder;
    // The "stroke" element is never closed, so the XML is malformed.
    const std::string broken = folder.write("broken.xml", "<strokes><stroke></strokes>");
    for (const std::string& path : {folder.file("missing.xml"), broken}) {
        StrokeList list;
        try {
            loadStrokeFile(path.c_str(), nullptr, list);
            ADD_FAILURE() << "no exception for " << path;
        } catch (const Serializer::Exception& e) {
            EXPECT_EQ(e.fileName(), path);
        }
        // When the load throws, no partial entries are left in the list.
        EXPECT_TRUE(list.empty());
    }
}
