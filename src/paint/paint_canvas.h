// The pool of strokes a scene paints every frame. Producers take fresh or
// recycled strokes from it and append points; each frame the owning part
// asks it to draw through a paint renderer: every stroke's box is tested
// against the view, and the visible strokes are painted two at a time by
// two painters and drawn with one indexed draw each, their brush bound.
#pragma once

#include "paint/stroke_ring.h"
#include "serializer/serializable.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class PaintRenderer;
class PaintStrokePainter;

class PaintCanvas : public Serializer::Serializable {
public:
    static constexpr int kVisibleReserve = 2000;

    PaintCanvas();
    ~PaintCanvas() override;
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    // The oldest released stroke, made in use again with no points; or a
    // new 64-point stroke at the back (a full ring of 1000 drops its oldest).
    boost::shared_ptr<Stroke> newStroke();
    // Pushes a stroke made elsewhere at the back, as newStroke does.
    void addStroke(boost::shared_ptr<Stroke> stroke);
    // Removes every stroke.
    void clear();

    // Tests every stroke against the renderer's frustum and paints the
    // visible ones in ring order. Callers pass the renderer's own view.
    void draw(PaintRenderer& renderer, const D3DXMATRIX& view);

    // Canvas time, advanced by the owning part; painters get
    // basePhase = phaseSpeed x time.
    float time() const;
    void setTime(float time);

    const StrokeRing& strokes() const;
    StrokeRing& strokes();
    // Strokes found visible by the last draw, in ring order.
    int visibleCount() const;

    PaintStrokePainter& painterA();
    PaintStrokePainter& painterB();

    // One "stroke" element per stroke, oldest first.
    void write(Serializer::ElementWriter* writer) override;
    // Empties the ring, then one new stroke per "stroke" element.
    void read(Serializer::ElementReader* reader) override;

private:
    struct Imp;
    std::unique_ptr<Imp> imp_;
};
