// Marks made from procedural shapes rather than a source picture: blood
// splashes, drips, runs, smears and a hand print for the hand scene, and
// the square frame of heavy strokes. Each mark is made as brush strokes in
// a picture of its own; the picture drawn from them stands as its source.
#pragma once

#include "brush_stroke.h"
#include "source_picture.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProceduralMarks {
    std::vector<BrushStroke> strokes; // in painting order, each grows from its first point
    SourcePicture picture;            // the strokes drawn over nothing
};

// kind: splashes, drips, runs, smears, handprint or frame. Throws
// std::runtime_error on an unknown kind.
ProceduralMarks makeProceduralMarks(const std::string& kind, int maxStrokes, std::uint32_t seed);
