// The stroke pictures as the pictures scenes play them: every file of the
// table loaded through the program's own loader into a player, re-timed
// and scaled as the table says, then checked for budgets, time order,
// colour, and for lying where the scene-0 camera path looks.
#include "stage_files.h"

#include "demo/camera/camera_path.h"
#include "paint/stroke.h"
#include "paint/stroke_player.h"
#include "platform/d3dx9_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCanvasCapacity = 1000;
constexpr int kStrokeCapacity = 64;
constexpr double kSceneZeroLength = 26700;
constexpr double kSceneThreeLength = 35000;
constexpr float kGroundHeight = 2.0f;

struct StrokeCase {
    const char* file; // as the pictures part names it
    char group;       // 'A' scene 0 (canvas A), 'B' scene 3 (canvas A), 'N' scene 2 (canvas C)
    bool retimed;
    std::int64_t start, end;
    float sx, sy, sz, size;
    bool colour; // painted in colour rather than ink
};

// The pictures part's table, in its order ("strokes\\b3" twice).
const StrokeCase kTable[] = {
    { "strokes\\ruoho", 'A', true, 200, 7000, 2, 1, 2, 1, true },
    { "strokes\\pommi", 'A', true, 200, 3000, 1, 1, 1, 0.5f, true },
    { "strokes\\tytto", 'A', true, 5000, 6500, 1, 1, 1, 0.75f, true },
    { "strokes\\poika", 'A', true, 6000, 7500, 1, 1, 1, 1, true },
    { "strokes\\hevonen", 'A', true, 7000, 8500, 1, 1, 1, 0.86f, true },
    { "strokes\\tytto2", 'A', true, 7500, 9000, 1, 1, 1, 1, true },
    { "strokes\\tytto3", 'A', true, 8500, 9500, 1, 1, 1, 1, true },
    { "strokes\\kolme", 'A', true, 12000, 16000, 1, 1, 1, 0.9f, true },
    { "strokes\\aurinko", 'A', true, 16000, 19000, 1, 1, 1, 1.3f, true },
    { "strokes\\tankki", 'A', true, 19000, 23000, 1, 1, 1, 1, true },
    { "strokes\\tahti", 'A', true, 23000, 27000, 1, 1, 1, 1, true },
    { "strokes\\b1", 'B', false, 0, 0, 1, 1, 1, 0.3f, true },
    { "strokes\\b2", 'B', true, 2000, 15000, 1, 1, 1, 0.4f, true },
    { "strokes\\b3", 'B', false, 0, 0, 1, 1, 1, 0.1f, true },
    { "strokes\\b3", 'B', false, 0, 0, 1, 1, 1, 1, true },
    { "strokes\\b4", 'B', true, 2000, 25000, 1, 1, 1, 0.2f, true },
    { "strokes\\b5", 'B', false, 0, 0, 1, 1, 1, 1, true },
    { "strokes\\b6.xml", 'B', true, 5000, 40000, 1, 1, 1, 0.7f, true },
    { "strokes\\b7.xml", 'B', true, 15000, 35000, 1, 1, 1, 0.7f, true },
    { "strokes\\nelio", 'N', true, 3000, 11000, 1, 1, 1, 1.2f, false },
};

std::string stagedName(const char* file)
{
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::unique_ptr<StrokePlayer> loadPlayer(const StrokeCase& c)
{
    auto player = std::make_unique<StrokePlayer>(nullptr, c.file, nullptr);
    if (c.retimed)
        player->retime(c.start, c.end);
    if (c.sx != 1 || c.sy != 1 || c.sz != 1 || c.size != 1)
        player->scale(c.sx, c.sy, c.sz, c.size);
    return player;
}

// The table's players, loaded once for all the checks (as the part would).
const StrokeList& entriesOf(const StrokeCase& c)
{
    static std::vector<std::unique_ptr<StrokePlayer>> players = [] {
        std::vector<std::unique_ptr<StrokePlayer>> loaded;
        for (const StrokeCase& each : kTable)
            loaded.push_back(loadPlayer(each));
        return loaded;
    }();
    return players[static_cast<std::size_t>(&c - kTable)]->entries();
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(StrokePictures, EveryFileIsStagedAndKeepsEveryPointOfItsStrokes)
{
    for (const StrokeCase& c : kTable) {
        const std::string staged = stagedName(c.file);
        ASSERT_TRUE(fileExists(staged)) << staged;
        const StrokeList& entries = entriesOf(c);
        EXPECT_FALSE(entries.empty()) << c.file;
        std::size_t points = 0;
        for (const PlayerEntry& e : entries) {
            EXPECT_GE(e.source->pointCount(), 2) << c.file << ": a stroke too short to be painted";
            EXPECT_LE(e.source->pointCount(), kStrokeCapacity) << c.file;
            points += static_cast<std::size_t>(e.source->pointCount());
        }
        // The loader keeps the last 64 points of a longer stroke: none lost.
        EXPECT_EQ(points, countOf(readFileBytes(staged), "<p>")) << c.file;
    }
}

TEST(StrokePictures, EachSceneFitsItsCanvas)
{
    std::map<char, std::size_t> strokesByGroup;
    for (const StrokeCase& c : kTable)
        strokesByGroup[c.group] += entriesOf(c).size();
    // Scene 0 paints group A onto canvas A, which scene 1 keeps; scene 3
    // empties canvas A and paints group B; group N has canvas C.
    for (const auto& [group, strokes] : strokesByGroup)
        EXPECT_LE(strokes, static_cast<std::size_t>(kCanvasCapacity)) << "group " << group;
}

TEST(StrokePictures, TimeStampsAscendWithinTheirWindowsAsPlayed)
{
    for (const StrokeCase& c : kTable) {
        const double start = c.retimed ? static_cast<double>(c.start) : 0.0;
        const double end = c.retimed ? static_cast<double>(c.end) : kSceneThreeLength;
        for (const PlayerEntry& e : entriesOf(c)) {
            double previous = start;
            for (int k = 0; k < e.source->pointCount(); ++k) {
                const double t = e.source->point(k).time;
                EXPECT_GT(t, previous) << c.file << " point " << k;
                EXPECT_LE(t, end + 1e-6) << c.file << " point " << k; // the sum of steps may round over
                previous = t;
            }
        }
    }
}

TEST(StrokePictures, ColourFilesCarryColourAsTheReaderTakesItAndInkFilesReplayBlack)
{
    for (const StrokeCase& c : kTable) {
        std::size_t coloured = 0, total = 0;
        for (const PlayerEntry& e : entriesOf(c))
            for (int k = 0; k < e.source->pointCount(); ++k) {
                ++total;
                coloured += e.source->point(k).color != 0xFF000000u;
            }
        const std::string text = readFileBytes(stagedName(c.file));
        if (c.colour) {
            // Every point's colour is text directly inside "c".
            EXPECT_EQ(countOf(text, "<c>#"), total) << c.file;
            EXPECT_GT(coloured, 0u) << c.file;
        } else {
            EXPECT_EQ(coloured, 0u) << c.file;
        }
    }
}

// Clip-space position of a world point seen through a waypoint with the
// paint renderer's projection.
D3DXVECTOR4 clipPosition(const CameraWaypoint& camera, const StrokePoint& p)
{
    const D3DXVECTOR3 eye(camera.p.x, camera.p.y, camera.p.z);
    const D3DXVECTOR3 at(camera.p.x + camera.d.x, camera.p.y + camera.d.y, camera.p.z + camera.d.z);
    const D3DXVECTOR3 up(camera.u.x, camera.u.y, camera.u.z);
    D3DXMATRIX view, projection, viewProjection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 25.0f);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    const D3DXVECTOR3 position(p.x, p.y, p.z);
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &position, &viewProjection);
    return clip;
}

TEST(StrokePictures, SceneZeroPicturesLieOnTheGroundWhereTheCameraLooksAsTheyArePainted)
{
    CameraPath path;
    path.load("cam/campics.xml");
    ASSERT_GE(path.waypoints.size(), 2u);
    // The pictures part spreads the waypoints over 100 s.
    const double n = static_cast<double>(path.waypoints.size());
    for (std::size_t i = 0; i < path.waypoints.size(); ++i)
        path.waypoints[i].t = static_cast<double>(i) * 100000.0 / n;
    for (const StrokeCase& c : kTable) {
        if (c.group != 'A' || std::string(c.file) == "strokes\\ruoho")
            continue;
        // Look when the picture is all but finished (within the scene).
        const CameraWaypoint camera = path.sample(std::min(static_cast<double>(c.end), kSceneZeroLength) - 200.0);
        int inView = 0, total = 0;
        for (const PlayerEntry& e : entriesOf(c))
            for (int k = 0; k < e.source->pointCount(); ++k) {
                const StrokePoint& p = e.source->point(k);
                EXPECT_GE(p.y, kGroundHeight) << c.file << " lies under the ground";
                const D3DXVECTOR4 clip = clipPosition(camera, p);
                ++total;
                inView += clip.w > 0.1f && clip.w < 25.0f && std::abs(clip.x) < 0.95f * clip.w
                    && std::abs(clip.y) < 0.95f * clip.w;
            }
        EXPECT_GT(inView, total * 95 / 100) << c.file << " is not where the camera looks while it is painted";
    }
}

TEST(StrokePictures, CommittedCameraPathIsTheLayouts)
{
    // The build writes the path the layout gives beside the stage.
    const std::string made = readFileBytes(std::string(TAVLIN_STAGE_DIR) + "/../strokes_sources/campics.xml");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(readFileBytes("cam/campics.xml"), made)
        << "content/cam/campics.xml differs from tools/strokes/layout.txt: build the target campics_path";
}

} // namespace
