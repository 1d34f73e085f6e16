// The grid under the map, the clouds and the pictures' ground: vertices on
// exact rows and columns whatever the size (fractions included), texture
// coordinates across the whole grid, two triangles per cell, drawn as one
// indexed list.
#include "demo/parts/ground_grid.h"
#include "demo/parts/ramp_progress.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

using namespace tavlin::test;

namespace {

// Mirrors the grid's 24-byte vertex (position, colour, texture coordinates); the static_assert
// keeps the 24 * i offset in vertexOf on whole vertices.
struct GridVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(GridVertex) == 24);

GridVertex vertexOf(GroundGrid& grid, int i)
{
    GridVertex vertex;
    // Copied out of the raw buffer rather than cast, so no alignment is assumed.
    std::memcpy(&vertex, grid.buffer().vertexData() + 24 * i, sizeof vertex);
    return vertex;
}

struct GridCase {
    float width;
    float depth;
    int cellsX;
    int cellsZ;
};

// The four grids of the pictures scenes (the third one fractional) and an
// oblong one that tells rows from columns.
const GridCase kGrids[] = {{10, 10, 5, 5}, {12, 12, 6, 6}, {0.6f, 0.6f, 4, 4}, {4, 4, 4, 4}, {3, 0.7f, 3, 7}};

TEST(GroundGrid, VerticesLieOnExactRowsAndColumnsWithTextureAcrossTheGrid)
{
    RecordOnlyDevice device;
    for (const GridCase& c : kGrids) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth << ", " << c.cellsX << " x " << c.cellsZ);
        GroundGrid grid(c.width, c.depth, c.cellsX, c.cellsZ, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(grid.width(), c.width) << "kept as given";
        EXPECT_FLOAT_EQ(grid.depth(), c.depth);
        ASSERT_EQ(grid.vertexCount(), (c.cellsX + 1) * (c.cellsZ + 1));
        ASSERT_EQ(grid.buffer().vertexCount(), grid.vertexCount());
        // n vertices per row, so vertex (row, column) is at row * n + column.
        const int n = c.cellsX + 1;
        for (int row = 0; row <= c.cellsZ; ++row) {
            for (int column = 0; column <= c.cellsX; ++column) {
                const GridVertex v = vertexOf(grid, row * n + column);
                // E.g. the 3 x 0.7 grid with 3 x 7 cells puts column 1 at x = -1.5 + 1 = -0.5 and
                // row 7 at z = 0.35.
                EXPECT_NEAR(v.x, -c.width / 2 + c.width * column / c.cellsX, 1e-5f);
                EXPECT_EQ(v.y, 0.0f);
                EXPECT_NEAR(v.z, -c.depth / 2 + c.depth * row / c.cellsZ, 1e-5f);
                EXPECT_NEAR(v.u, static_cast<float>(column) / c.cellsX, 1e-6f);
                EXPECT_NEAR(v.v, static_cast<float>(row) / c.cellsZ, 1e-6f);
                EXPECT_EQ(v.color, 0xFFFFFFFFu);
            }
        }
        const GridVertex last = vertexOf(grid, grid.vertexCount() - 1);
        EXPECT_NEAR(last.x, c.width / 2, 1e-5f) << "the far corner is on the grid";
        EXPECT_NEAR(last.z, c.depth / 2, 1e-5f);
    }
}

TEST(GroundGrid, EveryCellIsTwoTrianglesDrawnAsOneIndexedList)
{
    RecordOnlyDevice device;
    for (const GridCase& c : kGrids) {
        SCOPED_TRACE(testing::Message() << c.cellsX << " x " << c.cellsZ);
        GroundGrid grid(c.width, c.depth, c.cellsX, c.cellsZ, 0xFF102030u);
        ASSERT_EQ(grid.indexCount(), c.cellsX * c.cellsZ * 6);
        const WORD* indices = grid.buffer().indexData();
        ASSERT_NE(indices, nullptr);
        const int n = c.cellsX + 1;
        int k = 0;
        for (int row = 0; row < c.cellsZ; ++row) {
            for (int column = 0; column < c.cellsX; ++column, k += 6) {
                const int t = column + n * row;
                // Each cell gives triangles (t, t+1, t+n) and (t+1, t+n+1, t+n); in the 5 x 5
                // grid, row 1 column 2 gives t = 8: 8, 9, 14 and 9, 15, 14.
                const int expected[6] = {t, t + 1, t + n, t + 1, t + n + 1, t + n};
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(indices[k + i], expected[i]) << "cell " << row << ", " << column;
            }
        }

        device.log().clear();
        grid.draw();
        int draws = 0;
        for (const D3DCall& call : device.log().calls()) {
            if (call.kind != D3DCallKind::DrawIndexedPrimitive)
                continue;
            ++draws;
            // One triangle-list draw covers two triangles per cell over all the grid's vertices.
            EXPECT_EQ(call.a, static_cast<DWORD>(D3DPT_TRIANGLELIST));
            EXPECT_EQ(call.c, static_cast<DWORD>(c.cellsX * c.cellsZ * 2));
            EXPECT_EQ(call.f, static_cast<DWORD>(grid.vertexCount()));
        }
        EXPECT_EQ(draws, 1);
    }
}

TEST(RampProgress, RisesToOneOverTheDurationAndIsOneForNegativeTimes)
{
    struct Case {
        std::int64_t t;
        std::int64_t duration;
        float expected;
    };
    const Case cases[] = {
        {0, 4000, 0.0f},
        {1000, 4000, 0.25f},
        {3999, 4000, 3999.0f / 4000.0f},
        {4000, 4000, 1.0f},
        {90000, 4000, 1.0f},
        {-1, 4000, 1.0f}, // a part time that jumped backwards
        {std::numeric_limits<std::int64_t>::min(), 1000, 1.0f},
        {0, 0, 1.0f}, // no duration: done at once
        {(std::int64_t{1} << 40), (std::int64_t{1} << 41), 0.5f}, // 64-bit times
    };
    // Progress is t over the duration, held at 1 from the end on, for negative times and for a
    // zero duration; 2^40 over 2^41 gives 0.5, so 64-bit times are not cut short.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rampProgress(c.t, c.duration), c.expected) << c.t << " of " << c.duration;
}

} // namespace
