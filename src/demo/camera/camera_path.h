// A timed list of camera waypoints, stored as XML: a file holds one
// top-level "wp" element per waypoint, each with "p", "d" and "u" (each
// with "x", "y", "z"), optionally "color" (opaque black when absent) and
// "t" (0 when absent). Sampling follows a uniform Catmull-Rom spline through
// the positions and directions and blends the tints with an eased weight.
#pragma once

#include "demo/camera/camera_waypoint.h"
#include "serializer/serializable.h"

#include <vector>

class CameraPath : public Serializer::Serializable {
public:
    CameraPath();

    // Appends one waypoint per "wp" element of the reader; another element
    // name is skipped. A "wp" without "p", "d" or "u", or a vector without
    // "x", "y" or "z", throws Serializer::Exception naming the file.
    void read(Serializer::ElementReader* reader) override;
    void write(Serializer::ElementWriter* writer) override;
    // Reads the file (either separator); missing or malformed files throw
    // Serializer::Exception naming the file.
    void load(const char* fileName);

    // Appends a waypoint, setting its dt.
    void addWaypoint(const CameraWaypoint& waypoint);

    // The pose at `time` ms (minus timeOffset): also kept in `current`.
    const CameraWaypoint& sample(double time);

    std::vector<CameraWaypoint> waypoints;
    double timeOffset = 0.0;
    int segment = 0;
    CameraWaypoint current;
};

// The pose the composition takes its background tint from: the active
// part's current sample. Published by the parts.
inline CameraWaypoint* currentWaypoint = nullptr;
