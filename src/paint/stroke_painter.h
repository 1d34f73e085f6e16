// Stroke painters turn a stroke into brush geometry: they walk along it in
// small fractional steps and emit one textured quad per sample into one of
// four vertex buffers used in turn, so that a buffer being filled is never
// one the device may still be reading.
//
// StrokePainter is the base and draws immediately with the fixed-function
// pipeline; PaintStrokePainter writes quads for the paint effect and leaves
// drawing to the canvas; FontStrokePainter builds each quad on the CPU and
// draws the stroke itself.
#pragma once

#include "app/vector3.h"
#include "paint/paint_vertex.h"
#include "paint/stroke.h"
#include "paint/stroke_sampler.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>

namespace corvel::directx {
class VertexBuffer;
}

class StrokePainter {
public:
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferVertices = 50000;
    // The shared index pattern covers this many quads: one draw never
    // exceeds it, so neither a buffer nor the pattern is ever overrun.
    static constexpr int kMaxQuadsPerDraw = 5000;

    StrokePainter();
    virtual ~StrokePainter();
    StrokePainter(const StrokePainter&) = delete;
    StrokePainter& operator=(const StrokePainter&) = delete;

    // Immediate drawing: one four-vertex strip of the caller's 24-byte
    // buffer per sample, placed by the world transform and scaled by size,
    // sizeFactor and a slow wobble.
    virtual void paint(Stroke* stroke, corvel::directx::VertexBuffer* quad, float sizeFactor, const Vector3& offset);

    // Makes the next buffer of the ring current; called once after every
    // stroke written into the current one.
    void advanceBuffer();

    float sampleStep = 0.2f;
    float revealFraction = 1.0f;
    D3DCOLOR color = 0xFFFFFFFFu;
    PaintVertex vertexTemplate[4] = {};
    int vertexCursor = 0;
    int quadCount = 0;
    corvel::directx::VertexBuffer* currentBuffer = nullptr;

protected:
    // Resets the template's uv, the cursor and the quad count, and takes the
    // ring's current buffer.
    void startStroke();

private:
    struct BufferRing {
        std::array<boost::shared_ptr<corvel::directx::VertexBuffer>, kBufferCount> buffers;
        corvel::directx::VertexBuffer* current = nullptr;
        unsigned counter = 0;
    };
    std::unique_ptr<BufferRing> bufferRing_;
};

class PaintStrokePainter : public StrokePainter {
public:
    // Writes the stroke's quads into the current buffer from vertex 0 (at
    // most kMaxQuadsPerDraw) and leaves vertexCursor, quadCount and
    // currentBuffer for the caller to record and draw. Centres are in view
    // space; colours are scaled by the brush gain. An empty stroke leaves
    // the painter untouched.
    virtual void paintToBuffer(const D3DXMATRIX* view, Stroke* stroke, float sizeScale);

    // Set by the canvas before each stroke.
    float basePhase = 0.0f;

private:
    StrokeSampler sampler_;
};

class FontStrokePainter : public StrokePainter {
public:
    FontStrokePainter();

    using StrokePainter::paint;
    // Draws the first revealFraction of the stroke at once, tapered at both
    // ends, in the painter's colour.
    void paint(Stroke* stroke, float sizeScale, const Vector3& offset);

private:
    StrokeSampler sampler_;
};
