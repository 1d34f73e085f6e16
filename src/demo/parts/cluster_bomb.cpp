/*
 * Represents one falling bomb, drawn as a three-point stroke on the paint canvas. release takes a
 * fresh stroke and lays the shape into it. step moves the bomb by its velocity, rocks it about z
 * with a decaying spin and rewrites the stroke's points. When the bomb passes the ground height,
 * it marks the stroke unused, goes inactive and bursts in the explosion system.
 */
#include "demo/parts/cluster_bomb.h"

#include "demo/parts/explosion_system.h"
#include "paint/paint_canvas.h"
#include "paint/stroke.h"

#include <algorithm>
#include <cmath>

namespace {

struct ShapePoint {
    Vector3 local;
    float size;
};
// A body with a point at its tail end, lying along z.
constexpr ShapePoint kShape[] = {{{0.0f, 0.0f, -0.15f}, 0.138f}, {{0.0f, 0.0f, 0.15f}, 0.138f}, {{0.0f, 0.0f, 0.35f}, 0.0f}};

const Vector3 kBurstSpread {0.6f, -1.3f, 0.6f};

} // namespace

ClusterBomb::ClusterBomb(PaintCanvas* canvas, ExplosionSystem* system) : canvas(canvas), system(system)
{
    // Reserving the shape's three points means release's push_backs never reallocate.
    shape.reserve(std::size(kShape));
}

void ClusterBomb::release(const Vector3& start, const Vector3& startVelocity)
{
    // Every release takes a new stroke; the earlier stroke is not touched here.
    stroke = canvas->newStroke();
    position = start;
    spin = 0.5f;
    velocity = startVelocity;
    active = true;
    shape.clear();
    for (const ShapePoint& s : kShape) {
        StrokePoint point;
        point.x = s.local.x;
        point.y = s.local.y;
        point.z = s.local.z;
        point.color = kBombColor;
        point.size = s.size;
        stroke->addPoint(point);
        shape.push_back(s.local);
    }
}

void ClusterBomb::step(const Vector3& jitter, float gravity, float phase)
{
    const float angle = std::cos(phase) * spin;
    // Spin starts at 0.5 and drops by 0.01 per step, so after 50 steps the bomb stops rocking.
    spin = std::max(spin - 0.01f, 0.0f);

    velocity = velocity + jitter;
    // Gravity is scaled like the position step: the painter's 0.075 adds 0.0075 to vy per step.
    velocity.y += gravity * 0.1f;
    position = position + velocity * 0.1f;

    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Only as many points as both the stroke and the shape hold are written, so neither is indexed
    // past its end.
    const int count = std::min(stroke->pointCount(), static_cast<int>(shape.size()));
    for (int i = 0; i < count; ++i) {
        const Vector3& local = shape[static_cast<std::size_t>(i)];
        StrokePoint& point = stroke->point(i);
        // Each point is rotated in the x-y plane by the rocking angle and then moved to the bomb's
        // position; z is only translated.
        point.x = local.x * c - local.y * s + position.x;
        point.y = local.x * s + local.y * c + position.y;
        point.z = local.z + position.z;
    }
    stroke->attributes->boundsDirty = true;

    // y grows downward, so passing kBombGroundY ends the flight on the same step that moved the
    // bomb there.
    if (position.y > kBombGroundY) {
        stroke->attributes->inUse = false;
        active = false;
        system->burst(0, position, Vector3 {}, kBurstSpread, 1.0f);
    }
}
