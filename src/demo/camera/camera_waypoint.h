// One pose of a camera path: where the camera is, where it looks (it looks
// at p + d), which way is up, when (ms in the path's time base) and the
// background tint the composition uses while the pose is current.
#pragma once

#include "app/vector3.h"
#include "platform/d3dx9_math.h"

struct CameraWaypoint {
    Vector3 p;
    Vector3 d;
    Vector3 u;
    double t = 0.0;
    // t minus the previous waypoint's t (the first: t); set on reading.
    double dt = 0.0;
    D3DCOLOR color = 0xFF000000u;
    // A second tint added to `color` (flashes); never stored in files.
    D3DCOLOR extraColor = 0;
};
