// A flat grid of textured quads in the XZ plane at y = 0, centred on the
// origin: the ground of the pictures scenes and the map and cloud layers
// seen from above. Width and depth are kept as given (fractions included);
// rows and columns come from the integer cell counts, so float steps can
// neither add nor drop a row. Texture coordinates run from 0 to 1 across
// the grid.
#pragma once

#include "corvel/directx/vertex_buffer.h"
#include "platform/d3d9.h"

class GroundGrid {
public:
    // A grid of `cellsX` x `cellsZ` cells (each at least 1) covering
    // `width` x `depth` units, every vertex of colour `color`.
    GroundGrid(float width, float depth, int cellsX, int cellsZ, D3DCOLOR color);
    GroundGrid(const GroundGrid&) = delete;
    GroundGrid& operator=(const GroundGrid&) = delete;

    // The cells as two triangles each, with the device's current states.
    void draw();

    float width() const { return width_; }
    float depth() const { return depth_; }
    int cellsX() const { return cellsX_; }
    int cellsZ() const { return cellsZ_; }
    int vertexCount() const { return vertexCount_; }
    int indexCount() const { return indexCount_; }
    int triangleCount() const { return cellsX_ * cellsZ_ * 2; }
    corvel::directx::VertexBuffer& buffer() { return buffer_; }

private:
    corvel::directx::VertexBuffer buffer_;
    float width_;
    float depth_;
    int cellsX_;
    int cellsZ_;
    int vertexCount_ = 0;
    int indexCount_ = 0;
};
