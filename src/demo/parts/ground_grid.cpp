/*
 * Builds a flat grid mesh once, in the constructor. It writes a (cellsX + 1) by (cellsZ + 1)
 * lattice of vertices row by row, then six indices per cell. draw() submits the whole list.
 * vertexCount_ and indexCount_ grow as entries are written, so after construction they equal the
 * filled sizes.
 */
#include "demo/parts/ground_grid.h"

#include <algorithm>

using namespace corvel::directx;

GroundGrid::GroundGrid(float width, float depth, int cellsX, int cellsZ, D3DCOLOR color)
    : width_(width)
    , depth_(depth)
    , cellsX_(std::max(cellsX, 1))
    , cellsZ_(std::max(cellsZ, 1))
{
    const int rowLength = cellsX_ + 1;
    // The vertex total comes from the clamped cell counts: 4 by 3 cells gives a row length of 5
    // and 5 * 4 = 20 vertices.
    buffer_.init(rowLength * (cellsZ_ + 1), VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_LIST, 24);

    // Rows from z = -depth / 2, vertices from x = -width / 2.
    const float stepX = width_ / static_cast<float>(cellsX_);
    const float stepZ = depth_ / static_cast<float>(cellsZ_);
    // The `<=` bound and the integer row counter put the last row exactly at z = +depth / 2, with
    // v exactly 1.
    for (int row = 0; row <= cellsZ_; ++row) {
        const float z = -depth_ / 2.0f + static_cast<float>(row) * stepZ;
        const float v = static_cast<float>(row) / static_cast<float>(cellsZ_);
        for (int column = 0; column <= cellsX_; ++column) {
            const float x = -width_ / 2.0f + static_cast<float>(column) * stepX;
            buffer_.setPosition(vertexCount_, x, 0.0f, z);
            buffer_.setColor(vertexCount_, color);
            buffer_.setTexCoord(vertexCount_, static_cast<float>(column) / static_cast<float>(cellsX_), v);
            ++vertexCount_;
        }
    }

    // Cell (row, column) is (t, t + 1, t + n) and (t + 1, t + n + 1, t + n)
    // with n the row length and t its first corner.
    buffer_.createIndices(cellsX_ * cellsZ_ * 6);
    for (int row = 0; row < cellsZ_; ++row) {
        for (int column = 0; column < cellsX_; ++column) {
            // With a row length of 5, row 1 and column 2 give t = 7 and the indices 7, 8, 12, 8,
            // 13, 12.
            const int t = column + rowLength * row;
            const int corners[6] = {t, t + 1, t + rowLength, t + 1, t + rowLength + 1, t + rowLength};
            for (int corner : corners)
                buffer_.setIndex(indexCount_++, static_cast<WORD>(corner));
        }
    }
}

void GroundGrid::draw()
{
    // The triangle count comes from the cell counts, two per cell, not from indexCount_.
    buffer_.draw(triangleCount(), vertexCount_);
}
