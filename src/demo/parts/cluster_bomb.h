// One bomb of a salvo: a short dark brush stroke that falls, swaying a
// little while its spin dies down, and bursts into paint when it reaches
// the ground (y = 10; y points down in the bombs scene).
#pragma once

#include "app/vector3.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class ExplosionSystem;
class PaintCanvas;
class Stroke;

class ClusterBomb {
public:
    // Strokes come from `canvas`; the burst goes into `system`.
    ClusterBomb(PaintCanvas* canvas, ExplosionSystem* system);

    // Takes a fresh stroke and starts the bomb at `position` with
    // `velocity`: three points along z, the tail end last.
    void release(const Vector3& position, const Vector3& velocity);
    // One physics step: sway by the phase, add `jitter` and `gravity` x 0.1
    // to the velocity, move by 0.1 x velocity, place the stroke; on the
    // ground, release the stroke and burst.
    void step(const Vector3& jitter, float gravity, float phase);

    PaintCanvas* canvas;
    ExplosionSystem* system;
    Vector3 position;
    // The position moves by 0.1 x velocity per step.
    Vector3 velocity;
    boost::shared_ptr<Stroke> stroke;
    // The stroke's points in the bomb's own frame.
    std::vector<Vector3> shape;
    bool active = false;
    float spin = 0.0f;
};

// The bomb's colour and where it touches ground.
inline constexpr unsigned kBombColor = 0xFF72452Fu;
inline constexpr float kBombGroundY = 10.0f;
