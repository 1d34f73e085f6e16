// Steps the registered physics objects at a fixed rate of demo time: each
// step() runs as many steps as are due since the last restart, at least one
// whenever one is due, so a stalled frame loop is caught up at once.
#pragma once

#include <cstdint>
#include <vector>

class DemoClock;
class PhysicsObject;

class PhysicsWorld {
public:
    explicit PhysicsWorld(const DemoClock& clock) : clock_(clock) {}

    // Registers without taking ownership; steps go in registration order.
    void add(PhysicsObject* object);
    // Runs the steps due at the clock's time.
    void step();
    // Counts steps afresh from `time`: no burst of missed steps follows.
    void restart(std::int64_t time);

    double rate = 100.0;
    std::int64_t startTime = 0;
    std::int64_t lastTime = 0;
    std::int32_t stepCount = 0;

private:
    const DemoClock& clock_;
    std::vector<PhysicsObject*> objects_;
};
