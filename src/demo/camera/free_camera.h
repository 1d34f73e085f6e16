// The camera-recording tool: a free camera, steered with the pointer and
// keys, that moves the active part's edit waypoint; its poses are recorded
// with a time stamp and saved as camera-path files "cam1.xml", "cam2.xml"...
//
// Heading turns about the vertical axis (positive: to the right), pitch
// about the camera's side axis (positive: up), roll about its view axis;
// the look vector has length 5.
#pragma once

#include "app/vector3.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/camera_waypoint.h"

// The free-camera waypoint of the active part (each part owns one and
// publishes it when it becomes active). Null: the tool does nothing.
inline CameraWaypoint* editCamera = nullptr;

struct FreeCamera {
    float yaw = 0.0f;
    float roll = 0.0f;
    float mouseYaw = 0.0f;
    float mousePitch = 0.0f;
};
inline FreeCamera g_freeCamera;

// Every pose recorded so far; it only grows.
inline CameraPath recordedPath;
// Number of the next "cam%i.xml".
inline int saveCounter = 1;

// Sets the edit camera's look and up vectors from the angles; with
// `fromPointer` the pointer (x, y in -1 ... 1) first sets the mouse angles.
void steerFreeCamera(bool fromPointer, const Vector3& pointer);
// Moves the edit camera by 0.1 x `direction` turned by the heading.
void moveFreeCamera(const Vector3& direction);
// Appends a copy of the edit camera, stamped with the part's elapsed time.
void recordWaypoint();
// Writes the recorded path to "cam<saveCounter>.xml" (atomically), then
// counts up. Returns whether the file was written.
bool saveRecording();
