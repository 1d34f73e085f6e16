/*
 * Implements the canvas over a private Imp that holds the stroke ring, two painters with a batch
 * each, the canvas time and the visible list. draw refills the visible list from the renderer's
 * frustum, then walks it in pairs: painter A takes the even entry and painter B the odd one. Each
 * paint fills a buffer and records a batch entry, and both batches are drawn before the next pair.
 */
#include "paint/paint_canvas.h"

#include "corvel/directx/vertex_buffer.h"
#include "corvel/directx/vorn_texture.h"
#include "paint/paint_renderer.h"
#include "paint/stroke_painter.h"
#include "serializer/element_reader.h"
#include "serializer/element_writer.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// One painted stroke ready to draw: the vertices and quads written, and the buffer that holds
// them.
struct BatchEntry {
    int vertexCount = 0;
    int quadCount = 0;
    corvel::directx::VertexBuffer* buffer = nullptr;
    Stroke* stroke = nullptr;
};

// Entries painted but not yet drawn; at most one per painter between
// flushes, room for four.
class BatchList {
public:
    void append(const BatchEntry& entry)
    {
        // A fifth entry before a flush is dropped.
        if (size_ < static_cast<int>(entries_.size()))
            entries_[static_cast<std::size_t>(size_++)] = entry;
    }

    void flush()
    {
        for (int i = 0; i < size_; ++i) {
            const BatchEntry& entry = entries_[static_cast<std::size_t>(i)];
            // A stroke without a brush leaves stage 0 as it was.
            if (corvel::directx::VornTexture* brush = entry.stroke->attributes->brushTexture)
                brush->bind(0);
            // Each quad is two triangles over four vertices; for example, 5 quads draw 10
            // triangles from 20 vertices.
            if (entry.vertexCount > 0)
                entry.buffer->draw(2 * entry.quadCount, 4 * entry.quadCount);
        }
        size_ = 0;
    }

private:
    std::array<BatchEntry, 4> entries_ {};
    int size_ = 0;
};

} // namespace

struct PaintCanvas::Imp {
    PaintStrokePainter painterA;
    PaintStrokePainter painterB;
    float time = 0.0f;
    StrokeRing strokes;
    std::vector<Stroke*> visibleList;
    BatchList batchA;
    BatchList batchB;

    void paint(PaintStrokePainter& painter, BatchList& batch, Stroke* stroke, const D3DXMATRIX& view)
    {
        // Hidden strokes add no batch entry.
        if (!stroke->attributes->visible)
            return;
        painter.basePhase = stroke->attributes->phaseSpeed * time;
        painter.paintToBuffer(&view, stroke, 1.0f);
        // The entry is taken before advanceBuffer, so it keeps the buffer and counts just written.
        batch.append({painter.vertexCursor, painter.quadCount, painter.currentBuffer, stroke});
        painter.advanceBuffer();
    }
};

PaintCanvas::PaintCanvas()
    : imp_(std::make_unique<Imp>())
{
    imp_->visibleList.reserve(kVisibleReserve);
}

PaintCanvas::~PaintCanvas() = default;

boost::shared_ptr<Stroke> PaintCanvas::newStroke()
{
    return imp_->strokes.newStroke();
}

void PaintCanvas::addStroke(boost::shared_ptr<Stroke> stroke)
{
    imp_->strokes.push(std::move(stroke));
}

void PaintCanvas::clear()
{
    imp_->strokes.clear();
    imp_->visibleList.clear();
}

void PaintCanvas::draw(PaintRenderer& renderer, const D3DXMATRIX& view)
{
    Imp& imp = *imp_;
    imp.strokes.collectVisible(renderer.frustum, imp.visibleList);

    const std::size_t count = imp.visibleList.size();
    // With 5 visible strokes the pairs are (0,1), (2,3) and (4) alone, three flushes in all.
    for (std::size_t i = 0; i < count; i += 2) {
        imp.paint(imp.painterA, imp.batchA, imp.visibleList[i], view);
        if (i + 1 < count)
            imp.paint(imp.painterB, imp.batchB, imp.visibleList[i + 1], view);
        imp.batchA.flush();
        imp.batchB.flush();
    }
}

float PaintCanvas::time() const
{
    return imp_->time;
}

void PaintCanvas::setTime(float time)
{
    imp_->time = time;
}

const StrokeRing& PaintCanvas::strokes() const
{
    return imp_->strokes;
}

StrokeRing& PaintCanvas::strokes()
{
    return imp_->strokes;
}

int PaintCanvas::visibleCount() const
{
    return static_cast<int>(imp_->visibleList.size());
}

PaintStrokePainter& PaintCanvas::painterA()
{
    return imp_->painterA;
}

PaintStrokePainter& PaintCanvas::painterB()
{
    return imp_->painterB;
}

void PaintCanvas::write(Serializer::ElementWriter* writer)
{
    for (const auto& stroke : imp_->strokes)
        stroke->write(writer->createChild("stroke"));
}

void PaintCanvas::read(Serializer::ElementReader* reader)
{
    // Clearing first makes read replace the strokes rather than add to them.
    imp_->strokes.clear();
    while (Serializer::ElementReader* child = reader->nextChild()) {
        if (child->name() == "stroke")
            newStroke()->read(child);
    }
}
