// The schedule of the show: which part is on stage when, in which mode.
// Stepped by the physics world; it switches to the next entry on the first
// step whose time is later than the current entry's end (one switch per
// step; the last entry stays), and skips between entries on request.
#pragma once

#include "demo/physics_object.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class DemoClock;
class DemoPart;

// The current part's `elapsed`, for the camera tools.
inline std::int64_t partElapsed = 0;

class DemoPartManager : public PhysicsObject {
public:
    struct Entry {
        boost::shared_ptr<DemoPart> part;
        std::int32_t mode = 0;
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t duration = 0;
    };

    explicit DemoPartManager(DemoClock& clock) : clock_(clock) {}

    // Appends an entry and returns `end`, so that entries chain.
    std::int64_t addPart(std::int64_t start, boost::shared_ptr<DemoPart> part, std::int32_t mode, std::int64_t end);
    // Puts the current entry's part on stage at `time`.
    void activateCurrent(std::int64_t time);
    // Moves `delta` entries (clamped to the schedule) and starts the clock
    // at the new entry's start.
    void skip(std::int32_t delta);
    void update() override;

    std::int32_t current = 0;
    std::int64_t activationTime = 0;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    void takeOffStage(DemoPart& part);
    std::int32_t clampedIndex(std::int64_t index) const;

    DemoClock& clock_;
    std::vector<Entry> entries_;
};
