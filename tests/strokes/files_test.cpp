// What the generator writes, read back by the program's own loaders: stroke
// files in colour and in ink, and the camera path from the layout's keys.
#include "camera_path_text.h"
#include "layout.h"
#include "stroke_file_text.h"

#include "demo/camera/camera_path.h"
#include "paint/stroke.h"
#include "paint/stroke_file.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<FileStroke> twoStrokes()
{
    // Each point gives x, y, z, size, time and colour, in the order the test compares them. The
    // first stroke has two points of different colours; the second has three points of one colour.
    FileStroke a { { 1.0f, 2.0f, 0.5f, 0.25f, 1500.0, 0xFF204080u }, { 1.5f, 2.0f, 0.75f, 0.3f, 1600.0, 0xFFD62828u } };
    FileStroke b { { -3.0f, 2.03f, 4.0f, 0.1f, 20.0, 0xFF112233u }, { -3.1f, 2.03f, 4.2f, 0.1f, 40.0, 0xFF112233u },
                   { -3.2f, 2.03f, 4.4f, 0.1f, 60.0, 0xFF112233u } };
    return { a, b };
}

StrokeList load(const ScratchDir& dir, const std::string& text)
{
    // Each call overwrites the same "strokes" file before loading it.
    dir.write("strokes", text);
    StrokeList list;
    loadStrokeFile(dir.path("strokes").c_str(), nullptr, list);
    return list;
}

TEST(GeneratedFiles, ColourStrokesReadBackWithTheirColoursPositionsSizesAndTimes)
{
    ScratchDir dir;
    const std::vector<FileStroke> strokes = twoStrokes();
    const StrokeList list = load(dir, strokeFileText(strokes, false));
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        ASSERT_EQ(list[s].source->pointCount(), static_cast<int>(strokes[s].size()));
        for (std::size_t k = 0; k < strokes[s].size(); ++k) {
            const StrokePoint& p = list[s].source->point(static_cast<int>(k));
            const FilePoint& want = strokes[s][k];
            // Positions, sizes and times pass through text, so they are compared within 1e-4;
            // colours must come back exactly.
            EXPECT_NEAR(p.x, want.x, 1e-4);
            EXPECT_NEAR(p.y, want.y, 1e-4);
            EXPECT_NEAR(p.z, want.z, 1e-4);
            EXPECT_NEAR(p.size, want.size, 1e-4);
            EXPECT_NEAR(p.time, want.time, 1e-4);
            EXPECT_EQ(p.color, want.colour);
        }
    }
}

TEST(GeneratedFiles, InkStrokesReplayOpaqueBlack)
{
    ScratchDir dir;
    const StrokeList list = load(dir, strokeFileText(twoStrokes(), true));
    ASSERT_EQ(list.size(), 2u);
    for (const PlayerEntry& e : list)
        for (int k = 0; k < e.source->pointCount(); ++k)
            EXPECT_EQ(e.source->point(k).color, 0xFF000000u);
}

TEST(GeneratedFiles, CameraPathHasOneWaypointPerStepAtTheKeysPoses)
{
    ScratchDir dir;
    // Six waypoints 1000 ms apart cover t = 0 to 5000. The keys lie at 0 and 2000, so from 2000 on
    // the last key's pose and colour are held.
    dir.write("layout.txt", "camerastep 1000 6\n"
                            "camera    0 eye 0 5 -2 target 0 2 0 colour FF000000\n"
                            "camera 2000 eye 4 5 -2 target 4 2 0 colour FFFFFFFF\n");
    const Layout layout = readLayout(dir.path("layout.txt"));
    dir.write("cam.xml", cameraPathText(layout));
    CameraPath path;
    path.load(dir.path("cam.xml").c_str());
    ASSERT_EQ(path.waypoints.size(), 6u);
    for (std::size_t i = 0; i < path.waypoints.size(); ++i) {
        const CameraWaypoint& w = path.waypoints[i];
        const CameraPose pose = layout.cameraAt(static_cast<std::int64_t>(i) * 1000);
        EXPECT_DOUBLE_EQ(w.t, static_cast<double>(i) * 1000.0);
        EXPECT_NEAR(w.p.x, pose.eye.x, 1e-4);
        EXPECT_NEAR(w.p.y, pose.eye.y, 1e-4);
        // The look direction, five long as the free camera writes it.
        EXPECT_NEAR(std::sqrt(w.d.x * w.d.x + w.d.y * w.d.y + w.d.z * w.d.z), 5.0, 1e-3);
        EXPECT_NEAR(w.d.y / 5.0, (pose.target.y - pose.eye.y) / std::sqrt(9.0 + 4.0), 1e-4);
        EXPECT_EQ(w.u.y, 1.0f);
        EXPECT_EQ(w.color, pose.colour);
    }
    EXPECT_EQ(path.waypoints[0].color, 0xFF000000u);
    // At t = 1000, halfway between the black and the white key.
    EXPECT_EQ(path.waypoints[1].color, 0xFF808080u);
    EXPECT_EQ(path.waypoints[5].color, 0xFFFFFFFFu);
}

} // namespace
