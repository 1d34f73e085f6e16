// A painted brush stroke: a bounded ring of sample points, oldest first, and
// the attributes the painters and the canvas read. Strokes live on the heap
// and are shared by every list that holds them.
#pragma once

#include "paint/stroke_attributes.h"
#include "paint/stroke_point.h"
#include "serializer/serializable.h"

#include <boost/circular_buffer.hpp>

#include <memory>

class Stroke : public Serializer::Serializable {
public:
    // Capacity 64 for every producer except the stroke font (4). A full
    // stroke drops its oldest point on append.
    explicit Stroke(int capacity);
    ~Stroke() override;

    Stroke(const Stroke&) = delete;
    Stroke& operator=(const Stroke&) = delete;

    void addPoint(const StrokePoint& point);
    void clearPoints();
    int pointCount() const { return static_cast<int>(points_.size()); }
    int capacity() const { return static_cast<int>(points_.capacity()); }
    // 0 is the oldest point. Producers that move or recolour points in place
    // set attributes->boundsDirty themselves.
    const StrokePoint& point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    StrokePoint& point(int i) { return points_[static_cast<std::size_t>(i)]; }

    // Position, size and colour at a fractional point index: linear position,
    // Catmull-Rom size, byte-wise colour; neighbours clamped into the stroke.
    // An empty stroke samples as a default sample.
    StrokeSample sample(float u) const;

    // The eight cached corners of the bounding box, recomputed when dirty.
    const Vector3* bounds();

    // One "p" element per point, oldest first, under the caller's "stroke"
    // element: "x", "y", "z", "c" (the colour in its "color" child), "s", "t".
    void write(Serializer::ElementWriter* writer) override;
    // Replaces the points with the "p" children of the element. The colour
    // is read from text directly inside "c"; points whose colour sits in a
    // "color" child, as write puts it, come back opaque black.
    void read(Serializer::ElementReader* reader) override;

    const std::unique_ptr<StrokeAttributes> attributes;

private:
    boost::circular_buffer<StrokePoint> points_;
};
