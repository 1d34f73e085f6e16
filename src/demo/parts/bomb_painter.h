// The bombing's simulation, a physics object stepped 100 times per second
// while the bombs scene is on stage: every 5.6 s it releases a salvo of 25
// bombs (5 rows of 5) from the drop point the scene sets each frame, steps
// every bomb in flight and every explosion they made. Bombs are pooled in a
// ring of 180; a full ring of bombs in flight drops its oldest.
#pragma once

#include "app/lcg_random.h"
#include "app/vector3.h"
#include "demo/parts/explosion_system.h"
#include "demo/physics_object.h"

#include <boost/circular_buffer.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

class ClusterBomb;
class PaintCanvas;

class BombPainter : public PhysicsObject {
public:
    static constexpr int kRingCapacity = 180;
    static constexpr double kSalvoIntervalMs = 5600.2;

    // Bombs and explosions paint on `canvas` (not owned).
    explicit BombPainter(PaintCanvas* canvas);
    ~BombPainter() override;

    // One step: a salvo when one is due, every bomb in flight, every
    // explosion.
    void update() override;

    // Bombs released since the start of the run.
    std::int64_t bombsReleased() const { return released_; }

    PaintCanvas* canvas;
    // State of the salvos' and the bombs' sway draws.
    LcgRandom seed;
    // The clock's timeMs at the last salvo; negative before the first.
    double lastDrop = -1.0;
    ExplosionSystem explosions;
    // Where the next salvo starts; the bombs scene sets it every frame.
    Vector3 dropPoint;
    boost::circular_buffer<boost::shared_ptr<ClusterBomb>> bombs;

private:
    void releaseSalvo(double now);
    ClusterBomb& acquireBomb();

    std::int64_t released_ = 0;
};

// The demo's bomb painter; set by its owner, null otherwise.
inline BombPainter* g_bombPainter = nullptr;
