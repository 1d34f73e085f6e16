// Paints a source picture into brush strokes, coarse to fine: each layer
// blurs the source in proportion to its brush, and where the painting so
// far still differs from that blurred picture by more than a threshold,
// starts a stroke at the worst pixel. A stroke takes the colour there and
// runs along the picture's contours (perpendicular to the colour gradient,
// its bends smoothed), a brush radius per step, until the colour under it
// changes, the painting there is already closer than the stroke's colour
// would make it, or the figure ends. Only the figure (the source's opaque
// part) is painted; its background stays the show's ground.
#pragma once

#include "brush_stroke.h"
#include "source_picture.h"

#include <cstdint>
#include <vector>

struct PainterlyResult {
    std::vector<BrushStroke> strokes; // in painting order
    cv::Mat canvas;                   // the painting, RGB float
    cv::Mat painted;                  // 8-bit mask of the painted pixels
    double threshold = 0;             // the threshold the budget allowed
};

// At most maxStrokes strokes: the finest threshold that keeps within it.
PainterlyResult paintPicture(const SourcePicture& source, int maxStrokes, std::uint32_t seed);
