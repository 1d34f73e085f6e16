/*
 * Tests of the stroke painters, run on a device that records calls. PaintStrokePainter fills one
 * of four rotating vertex buffers with one quad per sample, walking a stroke at its step. Each
 * vertex holds a view-space centre, a size, a phase and a colour scaled by the global colorGain.
 * FontStrokePainter draws only the revealed part of a stroke, places tapered and rotated quads
 * itself, draws once and moves on to the next buffer. The plain StrokePainter issues one strip
 * draw with its own world transform per sample. The tests check vertex layout, quad counts from
 * the float running sum, caps, and a bit-for-bit match with Stroke::sample.
 */
#include "corvel/directx/render_states.h"
#include "corvel/directx/vertex_buffer.h"
#include "app/lcg_random.h"
#include "paint/color_gain.h"
#include "paint/scale_color.h"
#include "paint/stroke_painter.h"
#include "record_device.h"

#include <cmath>

namespace {

// Points sit one unit apart along x at y 0.5, z 2 and size 0.25, so the sampled parameter runs
// from 0 to points - 1.
boost::shared_ptr<Stroke> lineStroke(int points, float step, D3DCOLOR color = 0xFF808080u)
{
    boost::shared_ptr<Stroke> stroke(new Stroke(64));
    stroke->attributes->step = step;
    for (int i = 0; i < points; ++i) {
        StrokePoint p;
        p.x = static_cast<float>(i);
        p.y = 0.5f;
        p.z = 2.0f;
        p.color = color;
        p.size = 0.25f;
        stroke->addPoint(p);
    }
    return stroke;
}

// Reads the buffer's raw vertex data as PaintVertex records.
const PaintVertex* verticesOf(corvel::directx::VertexBuffer* buffer)
{
    return reinterpret_cast<const PaintVertex*>(buffer->vertexData());
}

D3DXMATRIX identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

using PaintStrokePainterTest = RecordDeviceTest;
using FontStrokePainterTest = RecordDeviceTest;

} // namespace

TEST_F(PaintStrokePainterTest, BuffersHoldFiftyThousandVerticesAndTheQuadPattern)
{
    PaintStrokePainter painter;
    corvel::directx::VertexBuffer* buffer = painter.currentBuffer;
    ASSERT_NE(buffer, nullptr);
    // Holds 50000 vertices of 44 bytes each and a fixed pattern of 30000 indices.
    EXPECT_EQ(buffer->vertexCount(), 50000);
    EXPECT_EQ(buffer->stride(), 44);
    EXPECT_EQ(buffer->indexCount(), 30000);
    EXPECT_EQ(buffer->fvf(), 0x252u);

    // Four buffers used in turn.
    corvel::directx::VertexBuffer* seen[5];
    // Five turns over four buffers: the fifth wraps back to the first.
    for (auto& b : seen) {
        b = painter.currentBuffer;
        painter.advanceBuffer();
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[2], seen[3]);
    EXPECT_EQ(seen[4], seen[0]);
}

TEST_F(PaintStrokePainterTest, QuadCountFollowsTheSinglePrecisionRunningSum)
{
    struct Case {
        int points;
        float step;
        int quads;
    };
    // u starts at 0 and is raised by step while it is below points - 1. Two points at 0.05 give 20
    // quads (u up to 0.95), at 0.5 give 2, and three points at step 1 give 2. One point gives
    // none. For 64 points, 63 / 0.05 would give 1260, but the float sum falls just short of 63, so
    // one more quad is made: 1261.
    const Case cases[] = {{64, 0.05f, 1261}, {2, 0.05f, 20}, {2, 0.5f, 2}, {1, 0.05f, 0}, {3, 1.0f, 2}};
    PaintStrokePainter painter;
    const D3DXMATRIX view = identity();
    for (const Case& c : cases) {
        auto stroke = lineStroke(c.points, c.step);
        painter.paintToBuffer(&view, stroke.get(), 1.0f);
        EXPECT_EQ(painter.quadCount, c.quads) << c.points << " points, step " << c.step;
        // Four vertices per quad. The counts match each case on its own, so every call starts the
        // buffer again from zero.
        EXPECT_EQ(painter.vertexCursor, 4 * c.quads);
    }
}

TEST_F(PaintStrokePainterTest, EmptyStrokeLeavesThePainterUntouched)
{
    PaintStrokePainter painter;
    // Nonzero values that must survive, showing an empty stroke returns before anything is reset.
    painter.vertexCursor = 12;
    painter.quadCount = 3;
    Stroke empty(64);
    const D3DXMATRIX view = identity();
    painter.paintToBuffer(&view, &empty, 1.0f);
    EXPECT_EQ(painter.vertexCursor, 12);
    EXPECT_EQ(painter.quadCount, 3);
}

TEST_F(PaintStrokePainterTest, WritesViewSpaceCentresSizesPhasesAndGainedColours)
{
    PaintStrokePainter painter;
    // Phase is basePhase + phaseOffset + phaseStep × (q + 1), so quads 0 and 1 get 1.75 and 2.0.
    painter.basePhase = 1.0f;
    auto stroke = lineStroke(2, 0.5f, 0x80C8640Au);
    stroke->attributes->phaseOffset = 0.5f;
    stroke->attributes->phaseStep = 0.25f;
    D3DXMATRIX view;
    // The view moves points by (10, 20, 30), so the point (0.5q, 0.5, 2) has its centre at (10 +
    // 0.5q, 20.5, 32). The scale of 2 turns size 0.25 into 0.5.
    D3DXMatrixTranslation(&view, 10.0f, 20.0f, 30.0f);
    colorGain = 2.0f;
    // Colour with gain 2: C8 (200) doubles to 400 and is clamped to FF, 64 becomes C8, 0A becomes
    // 14, and alpha 80 stays.
    painter.paintToBuffer(&view, stroke.get(), 2.0f);
    // colorGain is global, so it is put back before the checks, where a failure would leave it
    // changed.
    colorGain = 1.0f;

    ASSERT_EQ(painter.quadCount, 2);
    const PaintVertex* v = verticesOf(painter.currentBuffer);
    for (int q = 0; q < 2; ++q) {
        for (int i = 0; i < 4; ++i) {
            const PaintVertex& vertex = v[q * 4 + i];
            EXPECT_EQ(vertex.corner[0], kQuadCorners[i][0]);
            EXPECT_EQ(vertex.corner[1], kQuadCorners[i][1]);
            EXPECT_EQ(vertex.corner[2], 0.0f);
            EXPECT_EQ(vertex.uv[0], kQuadUvs[i][0]);
            EXPECT_EQ(vertex.uv[1], kQuadUvs[i][1]);
            EXPECT_FLOAT_EQ(vertex.center[0], 10.0f + 0.5f * static_cast<float>(q));
            EXPECT_FLOAT_EQ(vertex.center[1], 20.5f);
            EXPECT_FLOAT_EQ(vertex.center[2], 32.0f);
            EXPECT_EQ(vertex.color, 0x80FFC814u);
            EXPECT_FLOAT_EQ(vertex.size, 0.5f);
            EXPECT_FLOAT_EQ(vertex.phase, 1.5f + 0.25f * static_cast<float>(q + 1));
        }
    }
    // The buffer is marked dirty once it has been written.
    EXPECT_TRUE(painter.currentBuffer->verticesDirty());
}

TEST_F(PaintStrokePainterTest, TinyStepsAreCappedAtOneDrawOfTheIndexPattern)
{
    // A step this small would ask for 630000 quads: the painter stops at what
    // one draw of the shared index pattern can cover.
    PaintStrokePainter painter;
    const D3DXMATRIX view = identity();
    // Zero and negative steps never move u forward, and 0.0001 would need far more quads than the
    // cap. All three stop at kMaxQuadsPerDraw.
    for (float step : {0.0001f, 0.0f, -1.0f}) {
        auto stroke = lineStroke(64, step);
        painter.paintToBuffer(&view, stroke.get(), 1.0f);
        EXPECT_EQ(painter.quadCount, StrokePainter::kMaxQuadsPerDraw) << step;
        EXPECT_EQ(painter.vertexCursor, 4 * StrokePainter::kMaxQuadsPerDraw);
    }
    // A step that is not a number ends the walk after its first quad.
    auto stroke = lineStroke(64, std::nanf(""));
    painter.paintToBuffer(&view, stroke.get(), 1.0f);
    EXPECT_EQ(painter.quadCount, 1);
}

TEST_F(FontStrokePainterTest, RevealFractionCutsTheStrokeAndDrawsOnce)
{
    FontStrokePainter painter;
    // The default colour that later shows up in the first vertex.
    EXPECT_EQ(painter.color, 0xFFFA9682u);
    auto stroke = lineStroke(10, 0.05f);
    painter.revealFraction = 0.5f;
    corvel::directx::VertexBuffer* drawn = painter.currentBuffer;
    painter.paint(stroke.get(), 1.0f, Vector3 {});

    // Counts with the same float loop as the painter: the font painter steps by 0.055 up to 10 ×
    // 0.5 = 5 revealed points, which gives 91.
    int expected = 0;
    for (float u = 0.0f; u < 5.0f; u += 0.055f)
        ++expected;
    EXPECT_EQ(expected, 91);
    EXPECT_EQ(painter.quadCount, expected);
    EXPECT_EQ(painter.vertexCursor, 4 * expected);
    // After drawing, the painter has moved to another buffer; drawn still holds the written
    // vertices.
    EXPECT_NE(painter.currentBuffer, drawn);

    const auto draws = log->ofKind(D3DCallKind::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // Two triangles per quad in the single indexed draw.
    EXPECT_EQ(draws[0].c, static_cast<DWORD>(2 * expected));

    const PaintVertex* v = verticesOf(drawn);
    EXPECT_EQ(v[0].color, 0xFFFA9682u);
    // The vertex of quad 1 carries its first vertex index, 4, as its centre x.
    EXPECT_EQ(v[4].center[0], 4.0f);
    // The taper: sin(pi u / c) is 0 at u = 0, so the first quad collapses
    // onto the first point.
    EXPECT_FLOAT_EQ(v[0].corner[0], v[3].corner[0]);
    EXPECT_FLOAT_EQ(v[0].corner[0], 0.0f);
    EXPECT_FLOAT_EQ(v[0].corner[1], 0.5f);
}

TEST_F(FontStrokePainterTest, QuadsAreRotatedScaledAndPlaced)
{
    FontStrokePainter painter;
    auto stroke = lineStroke(10, 0.05f);
    painter.revealFraction = 0.5f;
    corvel::directx::VertexBuffer* drawn = painter.currentBuffer;
    // Scale 2 doubles the taper size, and the offset (1, 0, 0) shifts where the quads are placed.
    painter.paint(stroke.get(), 2.0f, Vector3 {1.0f, 0.0f, 0.0f});
    ASSERT_GT(painter.quadCount, 20);

    // Worked out by hand for quad 20: u = 20 x 0.055 = 1.1 and the angle
    // 20 x 0.005 = 0.1 rad. The sample is (1.1, 0.5, 2), size 0.25; placed
    // at it plus the offset: (2.1, 0.5, 2). The taper runs over the revealed
    // 5 points: k = 0.25 x 2 x sin(pi x 1.1 / 5) x 4 = 1.274848. Corner
    // (-1, -1) turned by 0.1: (-cos 0.1 + sin 0.1, -sin 0.1 - cos 0.1) =
    // (-0.895171, -1.094837); times k, plus the place: (0.958793, -0.895752).
    struct Corner {
        float x, y;
    };
    // Corners in vertex order. Corner 0 follows the worked trace above, and the other three come
    // from the same k and angle applied to the remaining corners.
    const Corner expected[4] = {
        {0.958793f, -0.895752f},
        {3.495752f, -0.641207f},
        {0.704249f, 1.641207f},
        {3.241207f, 1.895752f},
    };
    const PaintVertex* quad = verticesOf(drawn) + 4 * 20;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad[i].corner[0], expected[i].x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(quad[i].corner[1], expected[i].y, 1e-4f) << "corner " << i;
        EXPECT_FLOAT_EQ(quad[i].corner[2], 2.0f) << "corner " << i;
        // The font painter marks each quad with its first vertex index.
        EXPECT_EQ(quad[i].center[0], 80.0f) << "corner " << i;
    }
}

TEST_F(FontStrokePainterTest, NothingIsDrawnWhenTheRevealIsBelowOnePoint)
{
    FontStrokePainter painter;
    auto stroke = lineStroke(4, 0.05f);
    // 0.2 × 4 points = 0.8, which is below one point, so nothing is revealed.
    painter.revealFraction = 0.2f;
    painter.paint(stroke.get(), 1.0f, Vector3 {});
    EXPECT_EQ(painter.quadCount, 0);
    EXPECT_EQ(log->count(D3DCallKind::DrawIndexedPrimitive), 0u);
}

TEST_F(PaintStrokePainterTest, QuadsMatchStrokeSamplingBitForBit)
{
    // Fast sampling in the painter must give exactly what Stroke::sample
    // gives, for strokes it packs (up to 64 points) and longer ones alike.
    LcgRandom random;
    PaintStrokePainter painter;
    D3DXMATRIX view;
    // A rotation plus a translation, so view-space centres differ from the world positions in all
    // three axes.
    D3DXMatrixRotationY(&view, 0.7f);
    view.m[3][0] = 1.5f;
    view.m[3][2] = -2.0f;
    for (int capacity : {64, 100}) {
        for (float gain : {1.0f, 1.7f}) {
            Stroke stroke(capacity);
            stroke.attributes->step = 0.037f;
            for (int i = 0; i < capacity; ++i) {
                StrokePoint p;
                p.x = random.next() * 10.0f - 5.0f;
                p.y = random.next() * 10.0f - 5.0f;
                p.z = random.next() * 10.0f;
                p.size = random.next();
                // Draws a random 32-bit colour from the generator's next value.
                p.color = static_cast<D3DCOLOR>(random.next() * 4294967040.0f);
                stroke.addPoint(p);
            }
            colorGain = gain;
            painter.paintToBuffer(&view, &stroke, 1.0f);
            colorGain = 1.0f;
            const PaintVertex* v = verticesOf(painter.currentBuffer);
            float u = 0.0f;
            // Rebuilds u with the same float running sum as the painter, so each quad can be
            // compared with the sample at the same u.
            for (int q = 0; q < painter.quadCount; ++q, u += 0.037f) {
                const StrokeSample s = stroke.sample(u);
                D3DXVECTOR4 c;
                const D3DXVECTOR3 position(s.position.x, s.position.y, s.position.z);
                D3DXVec3Transform(&c, &position, &view);
                // Vertex 3 of a quad carries that quad's colour and size. With a gain of 1 the
                // colour must equal the sample exactly; otherwise it must equal scaleColor of it.
                ASSERT_EQ(v[4 * q + 3].color, gain == 1.0f ? s.color : scaleColor(s.color, gain)) << q;
                ASSERT_EQ(v[4 * q + 3].size, s.size) << q;
                ASSERT_NEAR(v[4 * q].center[0], c.x, 1e-5f) << q;
                ASSERT_NEAR(v[4 * q].center[2], c.z, 1e-5f) << q;
            }
            // The walk has run up to the last point index.
            EXPECT_EQ(u >= static_cast<float>(capacity - 1), true);
        }
    }
}

TEST_F(PaintStrokePainterTest, ImmediatePaintDrawsOneStripPerSample)
{
    corvel::directx::VertexBuffer quad;
    // A four-vertex strip of 24-byte vertices, which the stream source must report.
    quad.init(4, corvel::directx::VertexFormat::POSITION_DIFFUSE_TEX1, corvel::directx::PrimitiveKind::TRIANGLE_STRIP,
        24);
    StrokePainter painter;
    auto stroke = lineStroke(2, 0.05f);
    // Drops the calls the buffer setup made, so only the paint call is counted.
    log->clear();
    painter.paint(stroke.get(), &quad, 1.0f, Vector3 {0.0f, 0.0f, 1.0f});

    // u = 0, 0.2, ... while u < 2: ten samples.
    const auto draws = log->ofKind(D3DCallKind::DrawPrimitive);
    ASSERT_EQ(draws.size(), 10u);
    EXPECT_EQ(draws[0].a, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(draws[0].c, 2u);
    EXPECT_EQ(log->count(D3DCallKind::SetTransform), 10u);
    const auto sources = log->ofKind(D3DCallKind::SetStreamSource);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].c, 24u);
    const auto formats = log->ofKind(D3DCallKind::SetFVF);
    ASSERT_EQ(formats.size(), 1u);
    // The vertex format of the strip buffer, set once for all ten draws.
    EXPECT_EQ(formats[0].a, 0x142u);

    // The last world transform: scaled by the wobble, placed at the sample.
    D3DXMATRIX world;
    corvel::directx::getTransform(&world, corvel::directx::TransformKind::WORLD);
    EXPECT_FLOAT_EQ(world.m[3][0], 1.0f); // u = 1.8 lies past the last point
    EXPECT_FLOAT_EQ(world.m[3][2], 3.0f);
    // The scale is only loosely bounded because the wobble changes it. Equal x and y scales show
    // the scaling is uniform.
    EXPECT_NEAR(world.m[0][0], 0.25f * 5.0f, 0.25f * 5.0f * 2.4f);
    EXPECT_EQ(world.m[0][0], world.m[1][1]);

    // An empty stroke draws nothing.
    log->clear();
    Stroke empty(64);
    painter.paint(&empty, &quad, 1.0f, Vector3 {});
    EXPECT_EQ(log->count(D3DCallKind::DrawPrimitive), 0u);
}
