// The opening scene ("intro" in the parameter file): a formation of three
// bombers flies towards and past the camera, below it, a larger copy of the
// formation passes high above, and the sky is drawn around the camera
// mirrored in y. The camera follows nine fixed waypoints whose colours fade
// the picture in from black, hold it white-backed and fade it out again.
// The part draws geometry only; the frame pipeline paints it with the paint
// parameters the part loads when it becomes active.
#pragma once

#include "demo/demo_part.h"

#include <memory>

class CameraPath;
struct CameraWaypoint;
class PlaneQuad;
struct Vector3;

class DemoPartPlanes : public DemoPart {
public:
    // Builds the plane sprite (publishing it as g_planeQuad), registers with
    // g_parameterFile when there is one, and sets up the camera path and the
    // flight path.
    DemoPartPlanes();
    // Unregisters from the parameter file and withdraws what it published.
    ~DemoPartPlanes() override;

    // Rewinds the camera, sets the sky's look and the paint parameters from
    // the "intro" block; a missing block or value throws corvel::Exception
    // "<parameter file> : Node not found: <name>".
    void activate(std::int32_t mode) override;
    void deactivate() override;
    void render() override;

    bool active = false;

    const CameraPath& cameraPath() const;
    CameraWaypoint& editCamera();
    PlaneQuad& planeQuad();
    // The flight path's point at the last render (or (0, 3, 0) after
    // activation).
    const Vector3& formationPosition() const;

    class DemoPartPlanesImp;

private:
    std::unique_ptr<DemoPartPlanesImp> imp_;
};
