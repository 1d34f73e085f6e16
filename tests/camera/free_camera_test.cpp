/*
 * Tests the free camera, which steers, moves and records through shared state: g_freeCamera's
 * angles, the editCamera pointer, recordedPath, saveCounter and partElapsed. Steering turns the
 * pointer position, yaw and roll into a look vector of length five and an up vector across it.
 * Moving follows the heading, and recording copies the edited pose at the part time into
 * recordedPath. Saving writes the recording to numbered files. The fixture points editCamera at
 * its own waypoint and resets every shared value afterwards, so tests do not see each other's
 * state.
 */
#include "demo/camera/free_camera.h"
#include "demo/demo_part_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

// Helpers for the checks on vector lengths and right angles.
float length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_freeCamera = FreeCamera{};
        camera.color = 0xFFFFFFFFu;
        // The camera functions write into whatever editCamera points at, here the fixture's own
        // waypoint.
        editCamera = &camera;
    }
    void TearDown() override
    {
        editCamera = nullptr;
        g_freeCamera = FreeCamera{};
        recordedPath = CameraPath{};
        saveCounter = 1;
        partElapsed = 0;
    }

    CameraWaypoint camera;
};

TEST_F(FreeCameraTest, StraightAheadLooksDownZWithYUp)
{
    // With the pointer at the centre and no yaw or roll, the look is (0, 0, 5) and up is +y.
    steerFreeCamera(true, Vector3{});
    EXPECT_EQ(camera.d, (Vector3{0.0f, 0.0f, 5.0f}));
    EXPECT_EQ(camera.u, (Vector3{0.0f, 1.0f, 0.0f}));
}

TEST_F(FreeCameraTest, SteeringKeepsALookOfLengthFiveAndAnUpAcrossIt)
{
    struct Case {
        Vector3 pointer;
        float yaw;
        float roll;
    };
    // Cases mix pointer offsets with yaw and roll, including a zero pointer with a large yaw.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{-0.5f, -1.0f, 0.0f}, 0.3f, 0.0f},
        {{0.2f, 0.7f, 0.0f}, -1.2f, 0.45f},
        {{0.0f, 0.0f, 0.0f}, 3.0f, -0.1f},
    };
    for (const Case& c : cases) {
        g_freeCamera.yaw = c.yaw;
        g_freeCamera.roll = c.roll;
        steerFreeCamera(true, c.pointer);
        EXPECT_NEAR(length(camera.d), 5.0f, 1e-5f);
        EXPECT_NEAR(length(camera.u), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(camera.d, camera.u), 0.0f, 1e-5f);
    }
}

TEST_F(FreeCameraTest, ThePointerTurnsRightAndUp)
{
    steerFreeCamera(true, Vector3{1.0f, 0.0f, 0.0f});
    // A pointer x of 1 gives a mouse yaw of 0.3, so a full sideways offset turns by 0.3.
    EXPECT_FLOAT_EQ(g_freeCamera.mouseYaw, 0.3f);
    EXPECT_NEAR(camera.d.x, 5.0f * std::sin(0.3f), 1e-5f);
    EXPECT_NEAR(camera.d.z, 5.0f * std::cos(0.3f), 1e-5f);

    steerFreeCamera(true, Vector3{0.0f, -1.0f, 0.0f});
    // A pointer y of -1 gives a mouse pitch of 1.0, with the sign flipped relative to y.
    EXPECT_FLOAT_EQ(g_freeCamera.mousePitch, 1.0f);
    EXPECT_GT(camera.d.y, 0.0f) << "pointer at the top looks up";

    // Without the pointer the mouse angles stay; a roll tilts the up vector.
    g_freeCamera.roll = 0.05f;
    steerFreeCamera(false, Vector3{1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(g_freeCamera.mousePitch, 1.0f);
    // The mouse yaw is 0 here because the previous call's pointer had x = 0.
    EXPECT_FLOAT_EQ(g_freeCamera.mouseYaw, 0.0f);
    EXPECT_LT(camera.u.x, 0.0f);
}

TEST_F(FreeCameraTest, MovesByATenthAlongTheHeading)
{
    moveFreeCamera(Vector3{1.0f, 0.0f, 0.0f});
    // A move adds a tenth of the offset, so (1, 0, 0) moves 0.1 along x.
    EXPECT_EQ(camera.p, (Vector3{0.1f, 0.0f, 0.0f}));
    moveFreeCamera(Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(camera.p.y, 0.1f);

    camera.p = {};
    g_freeCamera.yaw = std::numbers::pi_v<float> / 2.0f;
    // With a yaw of a quarter turn, a forward move along z moves along +x instead.
    moveFreeCamera(Vector3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(camera.p.x, 0.1f, 1e-6f) << "forward follows the heading";
    EXPECT_NEAR(camera.p.z, 0.0f, 1e-6f);
}

TEST_F(FreeCameraTest, WithoutAnEditCameraNothingMoves)
{
    editCamera = nullptr;
    steerFreeCamera(true, Vector3{0.5f, 0.5f, 0.0f});
    moveFreeCamera(Vector3{1.0f, 0.0f, 0.0f});
    recordWaypoint();
    EXPECT_TRUE(recordedPath.waypoints.empty());
    // Without an edit camera nothing moves or records, yet the mouse yaw still follows the
    // pointer: 0.5 * 0.3 = 0.15.
    EXPECT_FLOAT_EQ(g_freeCamera.mouseYaw, 0.15f);
}

TEST_F(FreeCameraTest, RecordsPosesAtThePartTimeAndSavesNumberedFiles)
{
    char pattern[] = "/tmp/tavlin-freecam-XXXXXX";
    const std::filesystem::path directory = mkdtemp(pattern);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The save writes cam1.xml, cam2.xml and so on relative to the working directory, so the test
    // works inside a fresh directory.
    std::filesystem::current_path(directory);

    camera.p = {1.0f, 2.0f, 3.0f};
    camera.color = 0xFF336699u;
    partElapsed = 1500;
    recordWaypoint();
    camera.p = {4.0f, 5.0f, 6.0f};
    partElapsed = 4200;
    recordWaypoint();
    ASSERT_EQ(recordedPath.waypoints.size(), 2u);
    EXPECT_EQ(recordedPath.waypoints[1].t, 4200.0);
    // The second pose's dt is 4200 - 1500 = 2700.
    EXPECT_EQ(recordedPath.waypoints[1].dt, 2700.0);

    EXPECT_TRUE(saveRecording());
    partElapsed = 5000;
    recordWaypoint();
    EXPECT_TRUE(saveRecording());
    // saveCounter starts at 1 and rises by one with each save, so two saves leave it at 3.
    EXPECT_EQ(saveCounter, 3);

    CameraPath first;
    first.load("cam1.xml");
    CameraPath second;
    second.load("cam2.xml");
    // The working directory is restored before the loaded paths are checked.
    std::filesystem::current_path(previous);

    ASSERT_EQ(first.waypoints.size(), 2u);
    EXPECT_EQ(first.waypoints[0].p, (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(first.waypoints[0].t, 1500.0);
    EXPECT_EQ(first.waypoints[0].color, 0xFF336699u);
    EXPECT_EQ(second.waypoints.size(), 3u) << "each save writes every pose so far";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++files;
    EXPECT_EQ(files, 2) << "no temporary files are left behind";
    std::filesystem::remove_all(directory);
}

} // namespace
