// Replays a stroke file as if it were being painted live: the file's strokes
// stay hidden as sources, and as time passes their points are copied, one per
// stroke per update and in their time order, into strokes of a canvas.
#pragma once

#include "paint/stroke_list.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class PaintCanvas;

namespace corvel::directx {
class VornTexture;
}

class StrokePlayer {
public:
    // With a path, reads the file's strokes (each with the brush texture).
    StrokePlayer(PaintCanvas* canvas, const char* path, corvel::directx::VornTexture* brushTexture);
    ~StrokePlayer();
    StrokePlayer(const StrokePlayer&) = delete;
    StrokePlayer& operator=(const StrokePlayer&) = delete;

    // Reveals, for every stroke, its next point when time has reached it;
    // a stroke's first revealed point takes a stroke from the canvas.
    void update(double time);
    // Spreads every source stroke's time stamps evenly over the window: with
    // n points, point k is due at start + (k + 1) (end - start) / n.
    void retime(std::int64_t startMs, std::int64_t endMs);
    // Multiplies x, y, z and size of every source point.
    void scale(float sx, float sy, float sz, float sizeFactor);

    const StrokeList& entries() const;

private:
    struct Imp;
    std::unique_ptr<Imp> imp_;
};

// Updates every player of a part's list, in order.
void updateAll(const std::vector<boost::shared_ptr<StrokePlayer>>& players, double time);
