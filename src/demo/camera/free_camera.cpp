/*
 * Drives the active part's edit waypoint from the shared FreeCamera angles and records its poses
 * into recordedPath. steerFreeCamera rebuilds the look and up vectors from the angles on each
 * call, while moveFreeCamera changes only the position. Every step that touches the edit camera
 * does nothing while no part has published one.
 */
#include "demo/camera/free_camera.h"

#include "demo/demo_part_manager.h"
#include "serializer/serializer.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kLookLength = 5.0f;
constexpr float kMoveStep = 0.1f;
constexpr float kPointerYawRange = 0.3f;

float heading()
{
    return g_freeCamera.yaw + g_freeCamera.mouseYaw;
}

// Turns about the vertical axis; positive angles turn +z towards +x.
Vector3 turnHeading(const Vector3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Turns about the x axis; positive angles turn +z towards +y.
Vector3 turnPitch(const Vector3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x, v.y * c + v.z * s, -v.y * s + v.z * c};
}

} // namespace

void steerFreeCamera(bool fromPointer, const Vector3& pointer)
{
    if (fromPointer) {
        g_freeCamera.mousePitch = -pointer.y;
        g_freeCamera.mouseYaw = kPointerYawRange * pointer.x;
    }
    if (editCamera == nullptr)
        return;
    const Vector3 look{0.0f, 0.0f, kLookLength};
    // Pitch is applied before heading, so the tilt happens in the camera's own frame and heading
    // then swings it round the vertical axis.
    editCamera->d = turnHeading(turnPitch(look, g_freeCamera.mousePitch), heading());
    const Vector3 rolledUp{-std::sin(g_freeCamera.roll), std::cos(g_freeCamera.roll), 0.0f};
    editCamera->u = turnHeading(turnPitch(rolledUp, g_freeCamera.mousePitch), heading());
}

void moveFreeCamera(const Vector3& direction)
{
    if (editCamera == nullptr)
        return;
    // The direction is turned by heading only, never by pitch: (0, 0, 1) at heading 0 moves p by
    // 0.1 along +z even while looking up.
    editCamera->p = editCamera->p + turnHeading(direction, heading()) * kMoveStep;
}

void recordWaypoint()
{
    if (editCamera == nullptr)
        return;
    CameraWaypoint waypoint = *editCamera;
    waypoint.t = static_cast<double>(partElapsed);
    recordedPath.addWaypoint(waypoint);
}

bool saveRecording()
{
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "cam%i.xml", saveCounter);
    bool saved;
    {
        Serializer::DocumentFileWriter writer(fileName);
        recordedPath.write(&writer);
        saved = writer.save();
    }
    // The counter rises even when saving fails, so the next save never reuses that name.
    ++saveCounter;
    return saved;
}
