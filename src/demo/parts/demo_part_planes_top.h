// The formation seen from above ("top" in the parameter file): a map on the
// ground, the three bombers and their shadows following the camera's
// motion and turning with its heading, and a layer of clouds nearer the
// camera. y points down: the map at y = 0, the planes near y = -18, the
// clouds at y = -24. The camera follows "cam\\topview.xml"; the picture
// fades in over 4 s and out over the last second. The planes are the
// opening's sprite, so the opening must exist while this part draws them.
#pragma once

#include "demo/demo_part.h"
#include "platform/d3dx9_math.h"

#include <memory>

class CameraPath;
struct CameraWaypoint;
struct Vector3;

// The formation's heading for a move of `delta` (x and z): 0 when it does
// not move, otherwise the compass angle of the move in degrees plus 90,
// brought into [0, 360), plus 0.39269909262657166, given to the rotation
// as it is.
float formationHeading(const Vector3& delta);

// The world transform of the plane in lane `lane` (-1.5, 0 or 1.5) of a
// formation at `position`: scaled by `size`, turned by `heading` about y,
// at x = lane x 6.3, z = |lane| x 4.8 from the position, and at height
// (2 sin lane + position.y) x `heightFactor` (0 lays it on the map).
D3DXMATRIX formationPlaneWorld(const Vector3& position, float size, float heightFactor, float heading, float lane);

class DemoPartPlanesTop : public DemoPart {
public:
    // Registers with g_parameterFile when there is one, loads "data\\map.jpg",
    // "data\\clouds2.tga" (throws corvel::Exception naming a texture that
    // cannot be loaded) and "cam\\topview.xml" (throws Serializer::Exception
    // naming the file), and publishes its edit camera.
    DemoPartPlanesTop();
    // Unregisters and withdraws what it published.
    ~DemoPartPlanesTop() override;

    // Rewinds the camera, starts the formation at (0, 3, 0) and takes the
    // paint parameters from the "top" block; a missing block or value throws
    // corvel::Exception "<parameter file> : Node not found: <name>".
    void activate(std::int32_t mode) override;
    void deactivate() override;
    void render() override;

    bool active = false;

    const CameraPath& cameraPath() const;
    CameraWaypoint& editCamera();
    // The formation point of the last frame ((0, 3, 0) after activation).
    const Vector3& formationPosition() const;
    // The heading the planes were drawn with in the last frame.
    float heading() const;
    // The planes' opacity scale from the "top" block ("planeOpacity", 1
    // when it has none).
    float planeOpacity() const;

    class DemoPartPlanesTopImp;

private:
    std::unique_ptr<DemoPartPlanesTopImp> imp_;
};
