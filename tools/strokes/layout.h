// The layout of the stroke pictures (layout.txt): the screen the show is
// seen on, the scene-0 camera keys, fixed views and, for every stroke file,
// its source, where it lies and how the pictures part plays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Vec3f {
    double x = 0, y = 0, z = 0;
};

struct CameraPose {
    Vec3f eye, target;
    std::uint32_t colour = 0xFFFFFFFFu;
};

struct CameraKey {
    std::int64_t timeMs = 0;
    CameraPose pose;
};

enum class SurfaceKind { Ground, Facing, Rect };

struct PictureSpec {
    std::string name;       // the staged file name under strokes/
    std::string source;     // clipart:PATH, own:FILE or procedural:KIND
    std::string viewName;   // a named view, or "@T" for the camera at T ms
    double boxX = 0, boxY = 0, boxHeight = 1;
    SurfaceKind surface = SurfaceKind::Ground;
    double facingDistance = 3;
    double rectX0 = 0, rectZ0 = 0, rectX1 = 1, rectZ1 = 1;
    int maxStrokes = 100;
    bool ink = false;
    bool storedTimes = false; // played with the file's own time stamps
    std::int64_t windowStart = 0, windowEnd = 1000;
    double scaleX = 1, scaleY = 1, scaleZ = 1, scaleSize = 1;
    std::uint32_t seed = 1;
    int scene = 0;            // the pictures scene that plays the file
};

struct Layout {
    double screenAspect = 16.0 / 9.0;
    double projectionAspect = 0.8;
    double groundHeight = 2.0;
    double groundLift = 0.03;
    double dabScale = 0.55;
    std::int64_t cameraStepMs = 1000;
    int cameraWaypoints = 100;
    std::vector<CameraKey> cameraKeys;
    std::vector<std::pair<std::string, CameraPose>> views;
    std::vector<PictureSpec> pictures;

    // The scene-0 camera at a time: linear between keys, held outside them.
    CameraPose cameraAt(std::int64_t timeMs) const;
    // A picture's view: a named view or the camera at "@T".
    CameraPose viewOf(const PictureSpec& picture) const;
    const PictureSpec& picture(const std::string& name) const;
};

// Reads a layout file. Throws std::runtime_error naming the file and line.
Layout readLayout(const std::string& path);
