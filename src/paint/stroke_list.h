// The strokes of a stroke file as a player holds them: each source stroke
// with the canvas stroke it is revealed into.
#pragma once

#include "paint/stroke.h"

#include <boost/shared_ptr.hpp>

#include <vector>

struct PlayerEntry {
    // The stroke as read from the file; never drawn.
    boost::shared_ptr<Stroke> source;
    // The canvas stroke being revealed; null until its first point is due.
    boost::shared_ptr<Stroke> target;
    // Index of the next source point to reveal.
    int nextPoint = 0;
};

using StrokeList = std::vector<PlayerEntry>;
