/*
 * Drives PaintCanvas, its two stroke painters and PaintRenderer against a recording device and
 * checks the calls it logs. The tests cover which strokes count as visible, one indexed draw per
 * visible stroke, painter alternation and buffer rotation, serialization through a document file,
 * the renderer's paint state, and growing the ground into a canvas. A helper builds the strokes as
 * short white rows in front of the fixture's camera.
 */
#include "corvel/directx/vorn_texture.h"
#include "paint/brush_set.h"
#include "paint/paint_canvas.h"
#include "paint/paint_renderer.h"
#include "paint/stroke_painter.h"
#include "record_device.h"
#include "serializer/document_reader.h"
#include "serializer/document_writer.h"
#include "serializer/element_reader.h"
#include "serializer/element_writer.h"
#include "temp_folder.h"

namespace {

// A stroke of n points along x at depth z, in front of the paint camera.
boost::shared_ptr<Stroke> addStroke(PaintCanvas& canvas, int n, float x, float z = 5.0f)
{
    // Points step 0.1 along x, so n points span 0.1 × (n - 1); each is opaque white with size 0.1.
    boost::shared_ptr<Stroke> stroke = canvas.newStroke();
    for (int i = 0; i < n; ++i) {
        StrokePoint p;
        p.x = x + 0.1f * static_cast<float>(i);
        p.z = z;
        p.size = 0.1f;
        p.color = 0xFFFFFFFFu;
        stroke->addPoint(p);
    }
    return stroke;
}

class PaintCanvasTest : public RecordDeviceTest {
protected:
    void SetUp() override
    {
        RecordDeviceTest::SetUp();
        renderer = std::make_unique<PaintRenderer>();
        // The camera sits at the origin looking along +z with y up, so strokes at z = 5 near x = 0
        // are in view.
        renderer->setCamera({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        // Setup calls are cleared so that each test counts only its own.
        log->clear();
    }

    void TearDown() override
    {
        // The renderer is released before the base fixture's teardown runs.
        renderer.reset();
        RecordDeviceTest::TearDown();
    }

    void draw(PaintCanvas& canvas) { canvas.draw(*renderer, renderer->view); }

    std::unique_ptr<PaintRenderer> renderer;
};

} // namespace

TEST_F(PaintCanvasTest, ReleasedStrokesDrawNothing)
{
    PaintCanvas canvas;
    for (int i = 0; i < 3; ++i)
        addStroke(canvas, 4, 0.0f);
    for (const auto& stroke : canvas.strokes())
        stroke->attributes->inUse = false;
    // Draw clears a visible flag set on a released stroke rather than keeping it.
    canvas.strokes()[1]->attributes->visible = true;
    draw(canvas);
    EXPECT_EQ(canvas.visibleCount(), 0);
    for (const auto& stroke : canvas.strokes())
        EXPECT_FALSE(stroke->attributes->visible);
    EXPECT_EQ(log->count(D3DCallKind::DrawIndexedPrimitive), 0u);
}

TEST_F(PaintCanvasTest, DrawsVisibleStrokesInRingOrderOneDrawEach)
{
    PaintCanvas canvas;
    corvel::directx::VornTexture brush;
    auto a = addStroke(canvas, 2, 0.0f);
    auto hidden = addStroke(canvas, 2, -40.0f); // left of the view
    auto empty = canvas.newStroke();
    auto b = addStroke(canvas, 3, 0.5f);
    auto far = addStroke(canvas, 2, 0.0f, 40.0f); // beyond the far distance
    a->attributes->brushTexture = &brush;
    b->attributes->brushTexture = &brush;
    draw(canvas);

    EXPECT_EQ(canvas.visibleCount(), 2);
    EXPECT_TRUE(a->attributes->visible);
    EXPECT_FALSE(hidden->attributes->visible);
    EXPECT_FALSE(empty->attributes->visible);
    EXPECT_TRUE(b->attributes->visible);
    EXPECT_FALSE(far->attributes->visible);

    const auto draws = log->ofKind(D3DCallKind::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    // Two triangles per quad: 20 quads for two points, 41 for three (the
    // single-precision sum of 0.05 steps stays just below 2).
    EXPECT_EQ(draws[0].c, 40u);
    EXPECT_EQ(draws[1].c, 82u);
    // Both visible strokes use the same brush, yet a texture is set once per draw.
    EXPECT_EQ(log->count(D3DCallKind::SetTexture), 2u);
}

TEST_F(PaintCanvasTest, OddVisibleStrokeIsPaintedByTheFirstPainter)
{
    PaintCanvas canvas;
    canvas.setTime(2.0f);
    auto first = addStroke(canvas, 2, 0.0f);
    auto second = addStroke(canvas, 3, 0.0f);
    auto third = addStroke(canvas, 4, 0.0f);
    third->attributes->phaseSpeed = 0.5f;
    second->attributes->phaseSpeed = 0.25f;
    // Visible strokes go alternately to painters A and B in ring order, so the third lands on A
    // and the second on B. Base phase is time × phaseSpeed: 2 × 0.5 = 1.0 and 2 × 0.25 = 0.5.
    draw(canvas);
    EXPECT_EQ(canvas.painterA().quadCount, 61); // the third stroke
    EXPECT_EQ(canvas.painterB().quadCount, 41); // the second stroke
    EXPECT_FLOAT_EQ(canvas.painterA().basePhase, 1.0f);
    EXPECT_FLOAT_EQ(canvas.painterB().basePhase, 0.5f);
    EXPECT_EQ(log->count(D3DCallKind::DrawIndexedPrimitive), 3u);
}

TEST_F(PaintCanvasTest, EachPainterRefillsABufferOnlyAfterThreeOthers)
{
    PaintCanvas canvas;
    for (int i = 0; i < 10; ++i)
        addStroke(canvas, 2, 0.0f);
    draw(canvas);
    const auto sources = log->ofKind(D3DCallKind::SetStreamSource);
    ASSERT_EQ(sources.size(), 10u);
    // Strokes alternate between the painters; each painter cycles through
    // its four buffers.
    for (std::size_t i = 0; i + 8 < sources.size(); ++i)
        EXPECT_EQ(sources[i].object, sources[i + 8].object) << i;
    for (std::size_t i = 0; i + 2 < 8; ++i)
        EXPECT_NE(sources[i].object, sources[i + 2].object) << i;
}

TEST_F(PaintCanvasTest, WriteAndReadRoundTrip)
{
    TempFolder folder;
    const std::string path = folder.file("canvas.xml");
    {
        PaintCanvas canvas;
        addStroke(canvas, 3, 1.0f);
        // Written with inUse false to check what reading does with that flag.
        addStroke(canvas, 2, 2.0f)->attributes->inUse = false;
        Serializer::DocumentFileWriter document(path.c_str());
        canvas.write(document.createChild("strokes"));
    }
    PaintCanvas canvas;
    addStroke(canvas, 5, 0.0f);
    Serializer::DocumentFileReader document(path.c_str());
    // Reading replaces the canvas's five-point stroke with the two stored ones, and both come back
    // in use.
    canvas.read(document.child("strokes"));
    ASSERT_EQ(canvas.strokes().size(), 2);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 3);
    // The third point: 1.0 + 0.1 × 2.
    EXPECT_FLOAT_EQ(canvas.strokes()[0]->point(2).x, 1.2f);
    EXPECT_EQ(canvas.strokes()[1]->pointCount(), 2);
    EXPECT_TRUE(canvas.strokes()[1]->attributes->inUse);
}

TEST_F(PaintCanvasTest, RendererSetsPaintingStatesAndMatrices)
{
    renderer->beginPaint("PaintStrokeGround");
    EXPECT_TRUE(renderer->painting);
    EXPECT_EQ(renderer->technique, "PaintStrokeGround");
    EXPECT_EQ(log->countRenderState(D3DRS_SRCBLEND), 1u);
    EXPECT_EQ(log->count(D3DCallKind::SetTextureStageState), 6u);
    std::vector<std::string> parameters;
    for (const D3DCall& call : log->ofKind(D3DCallKind::EffectSetParameter))
        parameters.emplace_back(call.name);
    EXPECT_EQ(parameters, (std::vector<std::string> {"g_mWorldViewProjection", "g_mIdentity"}));
    EXPECT_EQ(log->count(D3DCallKind::EffectBeginPass), 1u);
    EXPECT_EQ(log->count(D3DCallKind::EffectCommitChanges), 1u);
    renderer->endPaint();
    EXPECT_FALSE(renderer->painting);
    EXPECT_EQ(log->count(D3DCallKind::EffectEnd), 1u);
    // The global paintEffect is left pointing at the renderer's effect.
    EXPECT_EQ(paintEffect, &renderer->effect);

    // The paint camera: far 25, aspect 0.8, field of view 1.57.
    EXPECT_EQ(renderer->frustum.far, 25.0f);
    EXPECT_EQ(renderer->frustum.near, 0.1f);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 25.0f);
    // The same D3DX call with the same arguments is expected to give an exactly equal matrix.
    EXPECT_EQ(renderer->projection, projection);
}

TEST_F(PaintCanvasTest, GroundIsGrownIntoTheCanvasWithTheSetsBrush)
{
    PaintCanvas canvas;
    const std::unique_ptr<BrushSet> set = generateGround(&canvas);
    EXPECT_EQ(set->canvas, &canvas);
    // 567 strokes: the ground's 540 field strokes and 27 centre strokes.
    ASSERT_EQ(canvas.strokes().size(), 567);
    for (const auto& stroke : canvas.strokes())
        EXPECT_EQ(stroke->attributes->brushTexture, &set->brushTexture);
    EXPECT_NE(set->brushTexture.texture(), nullptr) << "data\\brush4.tga was not loaded";
    // The set's random state must have moved off 1, showing the ground drew from it.
    EXPECT_NE(set->randomState, 1);

    // Seen from above its start, the ground is partly in view.
    renderer->setCamera({0.0f, 6.0f, -296.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, -1.0f, 0.0f});
    draw(canvas);
    // Only part of the 600-unit ground lies within the far distance of 25, so the visible count is
    // bounded on both sides.
    EXPECT_GT(canvas.visibleCount(), 20);
    EXPECT_LT(canvas.visibleCount(), 200);
}
