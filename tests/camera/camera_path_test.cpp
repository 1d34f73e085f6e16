/*
 * Tests CameraPath sampling: Catmull-Rom positions, tints blended by an eased weight, the time
 * offset, and paths with one, zero or equally timed waypoints. They also check how addWaypoint
 * sets each waypoint's time since the previous one. A fixture gives each file test its own fresh
 * temporary directory, where camera XML is written, loaded, checked for errors naming the file,
 * and saved and loaded back. Every sample check reads the returned waypoint and the path's segment
 * field, both of which sample sets.
 */
#include "demo/camera/camera_path.h"
#include "serializer/serializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ::testing::HasSubstr;

// Position is (x, 2x, -x), so the y checks can follow from x alone; the look vector grows with x
// so waypoints differ in it, and up stays fixed.
CameraWaypoint waypointAt(double t, float x, D3DCOLOR color = 0xFF000000u, D3DCOLOR extra = 0)
{
    CameraWaypoint w;
    w.t = t;
    w.p = {x, 2.0f * x, -x};
    w.d = {0.0f, 0.0f, 1.0f + x};
    w.u = {0.0f, 1.0f, 0.0f};
    w.color = color;
    w.extraColor = extra;
    return w;
}

// Four waypoints whose x positions 0, 1, 4, 9 are not on a line.
CameraPath fourWaypoints()
{
    CameraPath path;
    path.addWaypoint(waypointAt(0, 0, 0xFF000000u));
    path.addWaypoint(waypointAt(1000, 1, 0xFF000000u, 0x00000000u));
    path.addWaypoint(waypointAt(2000, 4, 0xFFFFFFFFu, 0xFF7F7F7Fu));
    path.addWaypoint(waypointAt(4000, 9, 0x80402010u));
    return path;
}

TEST(CameraPathSample, FollowsTheCatmullRomSpline)
{
    CameraPath path = fourWaypoints();
    struct Case {
        double time;
        float x;
        int segment;
    };
    // For 500 the segment is 0 with P0 = P1 = 0, P2 = 1, P3 = 4 at fraction 0.5: 0.5 * (1.125 * 1
    // - 0.125 * 4) = 0.3125.
    const Case cases[] = {
        {0.0, 0.0f, 0},      // at a waypoint: that waypoint
        {1000.0, 1.0f, 1},
        {2000.0, 4.0f, 2},
        {1500.0, 2.25f, 1},  // 0.5 * (-0.125 * 0 + 1.125 * 1 + 1.125 * 4 - 0.125 * 9)
        {500.0, 0.3125f, 0}, // the first segment repeats the first waypoint as its P0
        {4000.0, 9.0f, 3},   // at the last: 0/0 counts as f = 0
        {9000.0, 9.0f, 3},   // after the last: f clamps to 1
        {-5.0, 9.0f, 3},     // before the first: no segment matches, the last waypoint
    };
    for (const Case& c : cases) {
        // sample returns a reference to the path's own current waypoint, not a copy, which is why
        // the address is compared with path.current.
        const CameraWaypoint& w = path.sample(c.time);
        EXPECT_FLOAT_EQ(w.p.x, c.x) << c.time;
        EXPECT_FLOAT_EQ(w.p.y, 2.0f * c.x) << c.time;
        EXPECT_EQ(path.segment, c.segment) << c.time;
        EXPECT_EQ(&w, &path.current);
    }
}

TEST(CameraPathSample, BlendsTintsWithAnEasedWeight)
{
    CameraPath path = fourWaypoints();
    struct Case {
        double time;
        D3DCOLOR color;
        D3DCOLOR extraColor;
    };
    // The weights are 3f² - 2f³ of the fraction f through segment 1: f = 0.25 gives 0.1875 -
    // 0.03125 = 0.15625, and 255 * 0.15625 = 39.84 becomes 39 (0x27), so channels are truncated,
    // not rounded.
    const Case cases[] = {
        {1000.0, 0xFF000000u, 0x00000000u},
        {1250.0, 0xFF272727u, 0x27131313u},  // weight 0.15625: 39.8 -> 39, 19.8 -> 19
        {1500.0, 0xFF7F7F7Fu, 0x7F3F3F3Fu},  // weight 0.5
        {1750.0, 0xFFD7D7D7u, 0xD76B6B6Bu},  // weight 0.84375
    };
    for (const Case& c : cases) {
        const CameraWaypoint& w = path.sample(c.time);
        EXPECT_EQ(w.color, c.color) << c.time;
        EXPECT_EQ(w.extraColor, c.extraColor) << c.time;
    }
}

TEST(CameraPathSample, SubtractsTheTimeOffset)
{
    CameraPath path = fourWaypoints();
    // With an offset of 1000, time 2500 samples as 1500, the segment-1 midpoint whose x is 2.25 in
    // the spline test.
    path.timeOffset = 1000.0;
    EXPECT_FLOAT_EQ(path.sample(2500.0).p.x, 2.25f);
}

TEST(CameraPathSample, OneWaypointIsEverySample)
{
    CameraPath path;
    path.addWaypoint(waypointAt(500, 3, 0xFF112233u));
    // Times before, at, after and far past the only waypoint all give that waypoint.
    for (double time : {-100.0, 0.0, 500.0, 1e9}) {
        const CameraWaypoint& w = path.sample(time);
        EXPECT_FLOAT_EQ(w.p.x, 3.0f);
        EXPECT_EQ(w.color, 0xFF112233u);
    }
}

TEST(CameraPathSample, EqualTimesCauseNoDivisionFault)
{
    CameraPath path;
    path.addWaypoint(waypointAt(0, 0));
    path.addWaypoint(waypointAt(1000, 1));
    // The third waypoint has the same time as the second, so its segment lasts zero milliseconds.
    path.addWaypoint(waypointAt(1000, 5));
    // A NaN time is included as well; every sample must still be the last waypoint with a finite
    // look vector.
    for (double time : {1000.0, 1500.0, std::nan("")}) {
        const CameraWaypoint& w = path.sample(time);
        EXPECT_FLOAT_EQ(w.p.x, 5.0f) << time;
        EXPECT_TRUE(std::isfinite(w.d.z));
    }
}

TEST(CameraPathSample, AnEmptyPathKeepsTheInitialPose)
{
    CameraPath path;
    // With no waypoints, sample returns the path's initial current pose: opaque white, no second
    // tint and a zero position.
    const CameraWaypoint& w = path.sample(100.0);
    EXPECT_EQ(w.color, 0xFFFFFFFFu);
    EXPECT_EQ(w.extraColor, 0u);
    EXPECT_EQ(w.p, Vector3{});
}

TEST(CameraPathWaypoints, AddingComputesTheTimeSinceThePrevious)
{
    CameraPath path = fourWaypoints();
    // dt is each waypoint's time minus the previous one's: 4000 - 2000 = 2000 for the fourth.
    EXPECT_EQ(path.waypoints[0].dt, 0.0);
    EXPECT_EQ(path.waypoints[1].dt, 1000.0);
    EXPECT_EQ(path.waypoints[3].dt, 2000.0);
}

class CameraFileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in the pattern array in place, and the result is copied into
    // directory before the array goes out of scope.
    void SetUp() override
    {
        char pattern[] = "/tmp/tavlin-camera-XXXXXX";
        directory = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = directory + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed back to a loader.
        std::ofstream(path) << text;
        return path;
    }

    std::string directory;
};

std::string vectorXml(const char* name, const char* x, const char* y, const char* z)
{
    // Builds an element with x, y and z children, for example <p><x>1</x><y>2</y><z>3</z></p>.
    return std::string("<") + name + "><x>" + x + "</x><y>" + y + "</y><z>" + z + "</z></" + name + ">";
}

TEST_F(CameraFileTest, ReadsTopLevelWaypointsWithTheirDefaults)
{
    // The file holds a complete waypoint, an element that is not a waypoint and must be skipped,
    // and a second waypoint whose children come in another order, with a p.x that does not parse
    // and an empty p.y.
    const std::string file = write("cam.xml",
        "<?xml version=\"1.0\" ?>\n"
        "<wp>" + vectorXml("p", "1.5", "-2", "3") + vectorXml("d", "0", "0", "5") + vectorXml("u", "0", "1", "0")
            + "<color>#FF204060</color><t>1200.5</t></wp>\n"
              "<note>not a waypoint</note>\n"
              "<wp><t>2000</t>" + vectorXml("u", "0", "1", "0") + vectorXml("d", "1", "0", "0")
            + vectorXml("p", "abc", "", "7") + "</wp>\n");
    CameraPath path;
    path.load(file.c_str());
    ASSERT_EQ(path.waypoints.size(), 2u);
    const CameraWaypoint& a = path.waypoints[0];
    EXPECT_EQ(a.p, (Vector3{1.5f, -2.0f, 3.0f}));
    EXPECT_EQ(a.d, (Vector3{0.0f, 0.0f, 5.0f}));
    EXPECT_EQ(a.color, 0xFF204060u);
    EXPECT_EQ(a.t, 1200.5);
    // The first loaded waypoint's dt equals its own time, as if the previous time were 0.
    EXPECT_EQ(a.dt, 1200.5);
    EXPECT_EQ(a.extraColor, 0u);
    const CameraWaypoint& b = path.waypoints[1];
    EXPECT_EQ(b.p, (Vector3{0.0f, 0.0f, 7.0f})) << "numbers that do not parse read as 0";
    EXPECT_EQ(b.d, (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b.color, 0xFF000000u) << "no colour: opaque black";
    EXPECT_EQ(b.t, 2000.0);
    EXPECT_EQ(b.dt, 2000.0 - 1200.5);

    // A waypoint without a t element loads with time 0.
    const std::string noTime = write("cam2.xml",
        "<wp>" + vectorXml("p", "0", "0", "0") + vectorXml("d", "0", "0", "1") + vectorXml("u", "0", "1", "0")
            + "</wp>");
    CameraPath untimed;
    untimed.load(noTime.c_str());
    ASSERT_EQ(untimed.waypoints.size(), 1u);
    EXPECT_EQ(untimed.waypoints[0].t, 0.0);
}

TEST_F(CameraFileTest, AWaypointWithoutAVectorIsAnErrorNamingTheFile)
{
    struct Case {
        std::string body;
        const char* missing;
    };
    const std::string p = vectorXml("p", "0", "0", "0");
    const std::string d = vectorXml("d", "0", "0", "1");
    const std::string u = vectorXml("u", "0", "1", "0");
    const Case cases[] = {
        {d + u, "\"p\""},
        {p + u, "\"d\""},
        {p + d, "\"u\""},
        {p + d + "<u><x>0</x><y>1</y></u>", "\"z\" in \"u\""},
        // Numbers with no float to become.
        {vectorXml("p", "1e39", "0", "0") + d + u, "number out of range in \"p.x\""},
        {p + vectorXml("d", "0", "nan", "1") + u, "number out of range in \"d.y\""},
        {p + d + vectorXml("u", "0", "1", "-inf"), "number out of range in \"u.z\""},
    };
    for (const Case& c : cases) {
        // The first waypoint is always complete, so the error must name waypoint 2, counted from
        // one, along with the missing or unusable element.
        const std::string file = write("bad.xml", "<wp>" + p + d + u + "</wp>\n<wp>" + c.body + "</wp>\n");
        CameraPath path;
        try {
            path.load(file.c_str());
            ADD_FAILURE() << "loaded without " << c.missing;
        } catch (const Serializer::Exception& error) {
            EXPECT_EQ(error.fileName(), file);
            EXPECT_THAT(error.message(), HasSubstr("waypoint 2"));
            EXPECT_THAT(error.message(), HasSubstr(c.missing));
        }
    }
}

TEST_F(CameraFileTest, AMissingFileIsAnErrorNamingIt)
{
    // The file name is built inside the test's fresh directory, so it cannot exist.
    const std::string file = directory + "/absent.xml";
    CameraPath path;
    try {
        path.load(file.c_str());
        FAIL() << "a missing file loads";
    } catch (const Serializer::Exception& error) {
        EXPECT_EQ(error.fileName(), file);
    }
}

TEST_F(CameraFileTest, SavedPathsLoadBackTheSame)
{
    CameraPath saved = fourWaypoints();
    // Values with more digits than the file keeps: the 5e-5 tolerance on positions allows rounding
    // to four decimals, the form in which t appears in the file.
    saved.waypoints[1].p = {0.12345f, -1000.5f, 3.25f};
    saved.waypoints[1].t = 1000.25;
    const std::string file = directory + "/round.xml";
    {
        Serializer::DocumentFileWriter writer(file);
        saved.write(&writer);
        ASSERT_TRUE(writer.save());
    }
    CameraPath loaded;
    loaded.load(file.c_str());
    ASSERT_EQ(loaded.waypoints.size(), saved.waypoints.size());
    for (std::size_t i = 0; i < saved.waypoints.size(); ++i) {
        const CameraWaypoint& a = saved.waypoints[i];
        const CameraWaypoint& b = loaded.waypoints[i];
        EXPECT_NEAR(b.p.x, a.p.x, 5e-5) << i;
        EXPECT_NEAR(b.p.y, a.p.y, 5e-5) << i;
        EXPECT_NEAR(b.p.z, a.p.z, 5e-5) << i;
        EXPECT_EQ(b.d, a.d) << i;
        EXPECT_EQ(b.u, a.u) << i;
        EXPECT_EQ(b.color, a.color) << i;
        EXPECT_EQ(b.t, a.t) << i;
        EXPECT_EQ(b.extraColor, 0u) << "the second tint is not stored";
    }
    std::ifstream text(file);
    const std::string xml((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    // Times are written with four decimals, and colours as # followed by eight hex digits in the
    // order of the D3DCOLOR value.
    EXPECT_THAT(xml, HasSubstr("<t>1000.2500</t>"));
    EXPECT_THAT(xml, HasSubstr("<color>#80402010</color>"));
}

} // namespace
