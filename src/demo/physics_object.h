// Something simulated in fixed steps by the physics world (100 per second
// of demo time): the part manager, the bomb painter, the explosions.
#pragma once

class PhysicsObject {
public:
    virtual ~PhysicsObject() = default;
    // One fixed simulation step.
    virtual void update() = 0;

    // Disabled objects are skipped by the physics world.
    bool enabled = true;
};
