// Bursts of paint: an explosion throws particles, each dragging its own
// stroke on a paint canvas, either growing a trail behind it or carrying a
// whole blot along, and fading in as it ages until it dies (a few seconds).
// Explosions are pooled per system and reused once dead; the strokes they
// made stay on the canvas as paint until its ring drops them.
//
// Everything advances in fixed physics steps (velocities per step) and draws
// from fixed-seed generators in a fixed order, so a run is the same on every
// machine.
#pragma once

#include "app/lcg_random.h"
#include "app/vector3.h"
#include "platform/d3d9.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <vector>

class PaintCanvas;
class Stroke;

struct ExplosionParticle {
    Vector3 position;
    // Added to the position every step.
    Vector3 velocity;
    boost::shared_ptr<Stroke> stroke;
    // -3 ... 0 grows a trail, 1 ... 2 moves the whole blot.
    std::int32_t mode = 0;
    bool alive = false;
    // Milliseconds: 3000-6000 for the first ten particles of a burst,
    // 4000-10000 for the others.
    double lifetime = 0.0;
    // The clock's timeMs at the burst.
    double birthTime = 0.0;
    // Steps since the last trail point.
    std::uint32_t stepCounter = 0;
};

struct Explosion {
    // From the burst until every particle has died.
    bool alive = true;
    double birthTime = 0.0;
    std::vector<ExplosionParticle> particles;
};

// Trail point sizes of every explosion of the process draw from this one
// generator (seed 1).
inline LcgRandom g_trailRandom;

class ExplosionSystem {
public:
    static constexpr int kPaletteSize = 24;

    // Particle strokes are taken from `canvas` (not owned).
    explicit ExplosionSystem(PaintCanvas* canvas);

    // One explosion at `origin`: `count` particles (0: 15-30 of them, and
    // about one burst in eight makes none) with velocities base + spread
    // x random, the whole scaled by `scale` (negative: thrown upwards,
    // every velocity reversed). Flashes the current waypoint white.
    void burst(int count, const Vector3& origin, const Vector3& base, const Vector3& spread, float scale);
    // One step of every live explosion: recolour by age, accelerate by
    // `acceleration` and `gravityY`, move, land on y = 10 (only when
    // gravityY > 0), carry blots and grow trails.
    void stepExplosions(const Vector3& acceleration, float gravityY);

    PaintCanvas* canvas;
    // In creation order; never shrinks.
    std::vector<boost::shared_ptr<Explosion>> explosions;
    // State of the bursts' draws.
    LcgRandom seed;
    // 0x00RRGGBB, alpha 0.
    std::array<D3DCOLOR, kPaletteSize> palette;

private:
    Explosion& acquireExplosion();
};

// The y of the ground plane particles land on when they fall.
inline constexpr float kExplosionGroundY = 10.0f;
