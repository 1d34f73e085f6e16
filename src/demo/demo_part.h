// A scene of the show. The part manager activates it for a schedule entry,
// steps it, tells it how long it has been on stage and how long it has
// left, and deactivates it when the entry ends; `enabled` says it is on
// stage. The frame pipeline calls render into the current history cell.
#pragma once

#include "demo/physics_object.h"

#include <cstdint>

class DemoPart : public PhysicsObject {
public:
    // One step of the part manager while this part is current.
    void update() override {}
    // The entry begins; `mode` selects the variant of the scene.
    virtual void activate(std::int32_t mode) = 0;
    // The entry ends.
    virtual void deactivate() = 0;
    virtual void render() = 0;

    // Milliseconds since the entry was activated, and until its end.
    std::int64_t elapsed = 0;
    std::int64_t remaining = 0;
};
