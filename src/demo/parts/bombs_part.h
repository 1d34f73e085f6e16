// The bombing ("bombs" in the parameter file): salvos of cluster bombs fall
// from just above and ahead of the camera and burst into paint on the
// ground strokes, under the mirrored sky. The simulation is the demo's bomb
// painter, switched on while this part is on stage; the part feeds it the
// drop point and draws the ground's paint canvas and the bombs' canvas.
// The camera follows "cam/camBombs.xml" 1.48 times faster than the part's
// clock.
#pragma once

#include "demo/demo_part.h"

#include <memory>

class CameraPath;
class PaintRenderer;
struct CameraWaypoint;

class BombsPart : public DemoPart {
public:
    // Loads "data\\brush4.tga" (throws corvel::Exception naming it),
    // registers with g_parameterFile when there is one and reads
    // "cam/camBombs.xml" (throws Serializer::Exception naming the file).
    BombsPart();
    // Unregisters and withdraws what it published.
    ~BombsPart() override;

    // Rewinds the camera, sets the sky's look and the paint parameters from
    // the "bombs" block and switches the bomb painter on; a missing block,
    // "cont" or "bri" throws corvel::Exception "<parameter file> : Node not
    // found: <name>".
    void activate(std::int32_t mode) override;
    // Switches the bomb painter off: bombs in flight freeze where they are.
    void deactivate() override;
    void render() override;

    bool active = false;

    const CameraPath& cameraPath() const;
    CameraWaypoint& editCamera();
    PaintRenderer& renderer();

    class BombsPartImp;

private:
    std::unique_ptr<BombsPartImp> imp_;
};

// How much faster than the part's clock the camera path plays.
inline constexpr double kBombsCameraSpeed = 1.48;
