/*
 * Keeps the canvas's strokes in a fixed-capacity circular buffer. newStroke reuses the first
 * released stroke it finds or appends a new one, and collectVisible refreshes each stroke's
 * visible flag against a frustum once per frame.
 */
#include "paint/stroke_ring.h"

StrokeRing::StrokeRing()
    : strokes_(kCapacity)
{
}

boost::shared_ptr<Stroke> StrokeRing::newStroke()
{
    for (const auto& stroke : strokes_) {
        if (!stroke->attributes->inUse) {
            stroke->attributes->inUse = true;
            stroke->clearPoints();
            return stroke;
        }
    }
    // Appending to a full buffer drops its front, which is the oldest stroke.
    boost::shared_ptr<Stroke> stroke(new Stroke(kStrokeCapacity));
    strokes_.push_back(stroke);
    return stroke;
}

void StrokeRing::push(boost::shared_ptr<Stroke> stroke)
{
    if (stroke)
        strokes_.push_back(std::move(stroke));
}

void StrokeRing::clear()
{
    strokes_.clear();
}

void StrokeRing::collectVisible(const ViewFrustum& frustum, std::vector<Stroke*>& out) const
{
    out.clear();
    for (const auto& stroke : strokes_) {
        StrokeAttributes& a = *stroke->attributes;
        if (a.inUse && stroke->pointCount() > 0) {
            a.visible = frustum.isBoxVisible(stroke->bounds());
            if (a.visible)
                out.push_back(stroke.get());
        } else {
            a.visible = false;
        }
    }
}
