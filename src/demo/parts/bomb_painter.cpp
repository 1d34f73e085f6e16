/*
 * Runs the bomb simulation. update checks the demo clock and releases a salvo when one is due,
 * then steps each active bomb with a small random sway and advances the explosion system. Bombs
 * come from a circular-buffer pool: acquireBomb reuses an inactive bomb or appends a new one. Each
 * bomb is built with this painter's canvas and explosion system, so its burst lands in the same
 * explosions stepped here.
 */
#include "demo/parts/bomb_painter.h"

#include "app/debug_log.h"
#include "demo/demo_clock.h"
#include "demo/parts/cluster_bomb.h"
#include "demo/timeline.h"

namespace {

constexpr int kBombsPerRow = 5;
constexpr float kGravity = 0.075f;
const Vector3 kExplosionDrift {3e-5f, 0.0f, 0.0f};
constexpr float kExplosionGravity = 2.5e-4f;

} // namespace

// The ring starts empty with room for 180 and grows by push_back until it is full.
BombPainter::BombPainter(PaintCanvas* canvas) : canvas(canvas), explosions(canvas), bombs(kRingCapacity) {}

BombPainter::~BombPainter() = default;

ClusterBomb& BombPainter::acquireBomb()
{
    // A linear scan for the first inactive bomb; its stroke and position are set afresh by
    // release.
    for (const boost::shared_ptr<ClusterBomb>& bomb : bombs) {
        if (!bomb->active) {
            bomb->active = true;
            return *bomb;
        }
    }
    // A full ring drops its oldest bomb, in flight or not: its stroke stays
    // on the canvas where it was.
    bombs.push_back(boost::shared_ptr<ClusterBomb>(new ClusterBomb(canvas, &explosions)));
    return *bombs.back();
}

void BombPainter::releaseSalvo(double now)
{
    lastDrop = now;
    debugLog("Drop time: %4.2f\n", lastDrop);
    // Five rows 0.3 apart across x, each of five bombs spread along z.
    for (float row = -1.0f; row <= 1.0f; row += 0.5f) {
        for (int j = 0; j < kBombsPerRow; ++j) {
            ClusterBomb& bomb = acquireBomb();
            const float u1 = seed.next();
            const float u2 = seed.next();
            const float u3 = seed.next();
            const float u4 = seed.next();
            const float spacing = u3 + 0.2f;
            // Each bomb makes four draws in a fixed order, so the same seed state reproduces the
            // same salvo.
            const float vz = (u1 * 0.2f + 0.9f) * 0.23f;
            const float vy = u2 * 0.2f - 0.1f;
            const Vector3 start {dropPoint.x + 0.6f * row, dropPoint.y + u4 * 0.4f - 0.2f,
                                 dropPoint.z + static_cast<float>(j - 2) * 0.7f * spacing};
            bomb.release(start, {0.0f, vy, vz});
            ++released_;
        }
    }
}

void BombPainter::update()
{
    const double now = g_demoClock != nullptr ? g_demoClock->timeMs : 0.0;
    // A negative lastDrop fires the first salvo on the first step. After a drop at 1000, the next
    // comes on the first step past 6600.2.
    if (now > lastDrop + kSalvoIntervalMs || lastDrop <= 0.0)
        releaseSalvo(now);

    // index counts every slot, inactive ones included, so a bomb's rocking phase of 0.016 * index
    // depends on its slot.
    int index = 0;
    for (const boost::shared_ptr<ClusterBomb>& bomb : bombs) {
        if (bomb->active) {
            // Draws are made only for active bombs, so the seed's sequence depends on how many
            // bombs are in flight.
            const float u1 = seed.next();
            const float u2 = seed.next();
            const float u3 = seed.next();
            const Vector3 jitter {((u1 * 0.022f - 0.01f) * 0.14f) * 0.7f, (u2 * 0.02f - 0.02f) * 0.7f,
                                  ((u3 * 0.03f - 0.015f) * 0.034f) * 0.7f};
            bomb->step(jitter, kGravity, static_cast<float>(index) * 0.2f * 0.08f);
        }
        ++index;
    }

    explosions.stepExplosions(kExplosionDrift, kExplosionGravity);
}
