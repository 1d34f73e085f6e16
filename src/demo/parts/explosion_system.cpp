/*
 * Runs the paint explosions. burst takes a pooled Explosion from acquireExplosion and fills it
 * with particles, each a fresh canvas stroke of five scattered points. stepExplosions moves every
 * live particle once per call and recolours its stroke by the share of life left. Each stroke is
 * then either carried whole as a blot or extended as a trail. Bursts draw from the system's seed
 * and trail sizes from the shared g_trailRandom, while ages come from g_demoClock.
 */
#include "demo/parts/explosion_system.h"

#include "demo/camera/camera_path.h"
#include "demo/demo_clock.h"
#include "demo/timeline.h"
#include "paint/paint_canvas.h"
#include "paint/scale_color.h"
#include "paint/stroke.h"

#include <algorithm>

namespace {

// 24 colours without alpha; burst darkens the picked entry and adds alpha 200 through withAlpha.
constexpr std::array<D3DCOLOR, ExplosionSystem::kPaletteSize> kPalette = {
    0x9C5143, 0xDE9130, 0xD49680, 0x110A10, 0x3A3F5D, 0x2D070B, 0x883113, 0xEBA749,
    0xF5BD77, 0xB14E36, 0x782D2B, 0xC35E29, 0x23253C, 0xFBF988, 0x707D8C, 0xD56F00,
    0x574441, 0xFEFEFE, 0xC6D3D6, 0xFFE9DE, 0xFFFFFF, 0x675063, 0x6E636C, 0xEADDE8,
};

constexpr int kPointsPerParticle = 5;
// The first particles of a burst are the slow, short-lived, bright core.
constexpr int kCoreParticles = 10;
constexpr std::uint32_t kPointAlpha = 200;
// A trail grows by one point every fourth step.
constexpr std::uint32_t kTrailInterval = 3;

// With no clock every time is 0, so d stays 1 and no particle ever dies of age.
double clockMs()
{
    return g_demoClock != nullptr ? g_demoClock->timeMs : 0.0;
}

float clamp01(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

D3DCOLOR withAlpha(D3DCOLOR color, std::uint32_t alpha)
{
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

// Trail points darken a little towards the end of life and fade in as the
// particle ages.
void recolourByAge(Stroke& stroke, double d)
{
    const float shade = clamp01(d + 0.8);
    const auto alpha = static_cast<std::uint32_t>(clamp01(0.6 - 0.8 * d) * 255.0f);
    for (int i = 0; i < stroke.pointCount(); ++i) {
        StrokePoint& point = stroke.point(i);
        point.color = withAlpha(scaleColor(point.baseColor, shade), alpha);
    }
}

// A blot keeps its appended alpha, darkens towards the end of life and
// moves as a whole.
void carryBlot(Stroke& stroke, double d, const Vector3& velocity)
{
    const float shade = clamp01(d + 0.6);
    for (int i = 0; i < stroke.pointCount(); ++i) {
        StrokePoint& point = stroke.point(i);
        point.color = scaleColor(point.baseColor, shade);
        point.x += velocity.x;
        point.y += velocity.y;
        point.z += velocity.z;
    }
    // Moving the points changes the stroke's extent, so its bounds must be recomputed.
    stroke.attributes->boundsDirty = true;
}

// Appends a copy of the last point, colour included, moved by this step's velocity. Its size is
// random-walked by u x 0.18 - 0.1 and floored at 0.05. An empty stroke gets nothing.
void growTrail(Stroke& stroke, const Vector3& velocity)
{
    if (stroke.pointCount() == 0)
        return;
    StrokePoint point = stroke.point(stroke.pointCount() - 1);
    point.x += velocity.x;
    point.y += velocity.y;
    point.z += velocity.z;
    const float u = g_trailRandom.next();
    point.size = std::max(point.size + u * 0.18f - 0.1f, 0.05f);
    stroke.addPoint(point);
}

} // namespace

ExplosionSystem::ExplosionSystem(PaintCanvas* canvas) : canvas(canvas), palette(kPalette) {}

// Reuses the first dead explosion or appends a new one. The returned reference survives later
// push_backs because each Explosion lives on the heap behind its shared_ptr.
Explosion& ExplosionSystem::acquireExplosion()
{
    for (const boost::shared_ptr<Explosion>& explosion : explosions) {
        if (!explosion->alive) {
            explosion->alive = true;
            // The particles' strokes stay on the canvas as paint.
            explosion->particles.clear();
            return *explosion;
        }
    }
    explosions.push_back(boost::shared_ptr<Explosion>(new Explosion));
    return *explosions.back();
}

void ExplosionSystem::burst(int count, const Vector3& origin, const Vector3& base, const Vector3& spread, float scale)
{
    // With count 0, one draw decides: u < 0.125 gives int(u x 4 + 0.5) = 0, so nothing bursts. An
    // explicit count spends no draw here.
    if (count == 0 && static_cast<int>(seed.next() * 4.0f + 0.5f) < 1)
        return;
    // A negative scale moves the y range from [0, 1] to [-1, 0], for both the velocities and the
    // point offsets.
    const float yLow = scale < 0.0f ? -1.0f : 0.0f;
    const float yHigh = scale < 0.0f ? 0.0f : 1.0f;
    const float yRange = yHigh - yLow;

    if (currentWaypoint != nullptr)
        currentWaypoint->extraColor = 0xFFFFFFFFu;
    if (count == 0)
        count = static_cast<int>(seed.next() * 15.0f + 0.5f) + 15;

    Explosion& explosion = acquireExplosion();
    explosion.birthTime = clockMs();
    // A negative count spawns nothing. The empty explosion is marked dead on the next step, since
    // 0 dead equals 0 particles.
    explosion.particles.reserve(static_cast<std::size_t>(std::max(count, 0)));
    const auto lastColour = static_cast<float>(palette.size() - 1);

    for (int i = 0; i < count; ++i) {
        ExplosionParticle particle;
        particle.stroke = canvas->newStroke();
        particle.stroke->attributes->step = 0.5f;

        // The draw order is part of the run: z from u1, y from u2, x from u3, then mode, then the
        // points, then lifetime. Reordering changes every burst.
        const float u1 = seed.next();
        const float u2 = seed.next();
        const float u3 = seed.next();
        Vector3 velocity;
        velocity.z = base.z + spread.z * 1.2f * (2.0f * u1 - 1.0f) * 1.7f;
        velocity.y = base.y + spread.y * 1.1f * (u2 * yRange + yLow) * 1.7f;
        velocity.x = base.x + spread.x * 1.1f * (2.0f * u3 - 1.0f) * 1.7f;

        // int(u x 5 + 0.5) - 3 gives -3 to 2, so a particle is a blot when u >= 0.7.
        particle.mode = static_cast<std::int32_t>(seed.next() * 5.0f + 0.5f) - 3;
        const bool blot = particle.mode >= 1;
        const bool core = i < kCoreParticles;
        // Example: a core blot keeps 0.05 x 0.5 x 0.2 = 0.005 of its raw velocity before scale is
        // applied.
        velocity = velocity * 0.05f;
        if (blot)
            velocity = velocity * 0.5f;
        if (core)
            velocity = velocity * 0.2f;
        particle.velocity = velocity * scale;
        particle.position = origin;

        for (int p = 0; p < kPointsPerParticle; ++p) {
            const float ua = seed.next();
            const float ub = seed.next();
            const float uc = seed.next();
            StrokePoint point;
            point.x = origin.x + (2.0f * uc - 1.0f) * 0.6f;
            point.y = origin.y + (ub * yRange + yLow) * 0.6f;
            point.z = origin.z + (2.0f * ua - 1.0f) * 0.6f;
            // Rounding makes entries 0 and 23 half as likely as the others.
            const auto entry = static_cast<std::size_t>(seed.next() * lastColour + 0.5f);
            D3DCOLOR colour = scaleColor(palette[entry], 0.4f);
            if (blot && core)
                colour = scaleColor(colour, 2.0f);
            point.color = withAlpha(colour, kPointAlpha);
            const float ue = seed.next();
            point.size = blot && core ? ue * 0.1f + 0.2f : ue * 0.1f + 0.1f;
            particle.stroke->addPoint(point);
        }

        particle.birthTime = clockMs();
        const float u = seed.next();
        particle.lifetime = core ? u * 3000.0 + 3000.0 : u * 6000.0 + 4000.0;
        particle.alive = true;
        particle.stepCounter = 0;
        explosion.particles.push_back(std::move(particle));
    }
}

void ExplosionSystem::stepExplosions(const Vector3& acceleration, float gravityY)
{
    const double now = clockMs();
    for (const boost::shared_ptr<Explosion>& explosion : explosions) {
        if (!explosion->alive)
            continue;
        std::size_t dead = 0;
        for (ExplosionParticle& particle : explosion->particles) {
            // d is computed before the alive check, so the strokes of dead particles keep
            // recolouring for as long as their explosion lives.
            const double d = (particle.lifetime - (now - particle.birthTime)) / particle.lifetime;
            Stroke& stroke = *particle.stroke;
            recolourByAge(stroke, d);
            if (!particle.alive) {
                ++dead;
                continue;
            }
            ++particle.stepCounter;
            // Acceleration is added even on the step a particle dies of age, but that particle is
            // not moved.
            particle.velocity = particle.velocity + acceleration;
            particle.velocity.y += gravityY;
            if (d < 0.0) {
                ++dead;
                particle.alive = false;
                continue;
            }
            // A landing stops the particle; the rest of this step still
            // moves its paint with the velocity it had.
            const Vector3 velocity = particle.velocity;
            particle.position = particle.position + velocity;
            // Landing is tested only when gravityY is positive.
            if (gravityY > 0.0f && particle.position.y > kExplosionGroundY) {
                particle.velocity = Vector3 {};
                particle.alive = false;
            }
            if (particle.mode >= 1)
                carryBlot(stroke, d, velocity);
            if (particle.mode <= 0 && particle.stepCounter > kTrailInterval) {
                growTrail(stroke, velocity);
                particle.stepCounter = 0;
            }
        }
        // The explosion dies only when every particle counted as dead this step; acquireExplosion
        // may then reuse it.
        if (dead == explosion->particles.size())
            explosion->alive = false;
    }
}
