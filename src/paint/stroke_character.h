// One character of the stroke font: its strokes in tracing order (capacity 4
// each) and the largest x of any traced point.
#pragma once

#include "paint/stroke.h"

#include <boost/shared_ptr.hpp>

#include <vector>

struct StrokeCharacter {
    std::vector<boost::shared_ptr<Stroke>> strokes;
    unsigned char code = 0;
    float width = 0.0f;
};
