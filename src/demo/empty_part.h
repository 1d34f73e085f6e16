// A part that draws nothing: it holds the places of the schedule whose
// scenes are not in the show, so the schedule keeps its times and is never
// empty. It has no camera: while it is on stage the composition has no
// tint (black) and the free camera has nothing to move.
#pragma once

#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_part.h"

class EmptyPart : public DemoPart {
public:
    void activate(std::int32_t) override
    {
        currentWaypoint = nullptr;
        editCamera = nullptr;
    }
    void deactivate() override {}
    void render() override {}
};
