// A part that draws nothing: it holds the places of the schedule whose
// scenes are not in the show, so the schedule keeps its times and is never
// empty.
#pragma once

#include "demo/demo_part.h"

class EmptyPart : public DemoPart {
public:
    void activate(std::int32_t) override {}
    void deactivate() override {}
    void render() override {}
};
