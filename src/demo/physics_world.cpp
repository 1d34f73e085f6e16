#include "demo/physics_world.h"

#include "demo/demo_clock.h"
#include "demo/physics_object.h"

#include <cmath>

void PhysicsWorld::add(PhysicsObject* object)
{
    objects_.push_back(object);
}

void PhysicsWorld::step()
{
    // Before the start (a back-seek past the last restart) nothing is due;
    // the steps resume once the clock is past the steps already taken.
    const std::int64_t sinceStart = clock_.time - startTime;
    if (sinceStart < 0)
        return;
    const double due = std::trunc(static_cast<double>(static_cast<std::uint64_t>(sinceStart)) / 1000.0 * rate);
    if (due < static_cast<double>(stepCount))
        return;
    do {
        for (PhysicsObject* object : objects_)
            if (object->enabled)
                object->update();
        ++stepCount;
    } while (due >= static_cast<double>(stepCount));
}

void PhysicsWorld::restart(std::int64_t time)
{
    startTime = time;
    lastTime = time;
    stepCount = 0;
}
