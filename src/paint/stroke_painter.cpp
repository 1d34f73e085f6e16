/*
 * Each painter owns a ring of four vertex buffers sharing one index pattern of two triangles per
 * quad. paintToBuffer and FontStrokePainter::paint both start with startStroke, which rewinds the
 * cursor and takes the ring's current buffer. They then write quads from vertex 0 by sampling the
 * stroke at fractional positions u. The font painter draws and advances the ring itself;
 * paintToBuffer does neither. StrokePainter::paint instead draws from the caller's buffer through
 * the world transform.
 */
#include "paint/stroke_painter.h"

#include "app/debug_log.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/vertex_buffer.h"
#include "paint/color_gain.h"
#include "paint/scale_color.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using corvel::directx::VertexBuffer;

namespace {

constexpr int kIndicesPerQuad = 6;
constexpr int kPaintVertexFormat = corvel::directx::VertexFormat::POSITION_NORMAL_DIFFUSE_TEX2;
// 24 bytes per vertex: 12 for the XYZ position, 4 for the diffuse colour and 8 for one texture
// coordinate pair, as kImmediateFvf declares.
constexpr int kImmediateStride = 24;
constexpr DWORD kImmediateFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr float kFontSampleStep = 0.055f;
constexpr float kFontAngleStep = 0.005f;
constexpr float kPi = 3.14159265358979f;

// The cosine and sine of an angle that grows by a fixed step, from 0.
struct Turn {
    // After k calls to advance, cos and sin hold those of k * step, found by the angle-addition
    // formulas without a trigonometric call per step.
    explicit Turn(double step) : stepCos(std::cos(step)), stepSin(std::sin(step)) {}
    void advance()
    {
        const double nextCos = cos * stepCos - sin * stepSin;
        sin = sin * stepCos + cos * stepSin;
        cos = nextCos;
    }
    double stepCos;
    double stepSin;
    double cos = 1.0;
    double sin = 0.0;
};

// The wobble clock of immediate painting, shared by every painter.
float g_wobbleClock = 0.0f;

boost::shared_ptr<VertexBuffer> createQuadBuffer()
{
    boost::shared_ptr<VertexBuffer> buffer(new VertexBuffer);
    buffer->init(StrokePainter::kBufferVertices, kPaintVertexFormat, corvel::directx::PrimitiveKind::TRIANGLE_LIST,
        static_cast<int>(sizeof(PaintVertex)));
    buffer->createIndices(StrokePainter::kMaxQuadsPerDraw * kIndicesPerQuad);
    // Quad k uses vertices 4k to 4k + 3 as triangles (4k, 4k+1, 4k+2) and (4k+1, 4k+3, 4k+2); quad
    // 2 fills indices 12 to 17 from vertices 8 to 11. The highest vertex, 19999, fits a 16-bit
    // index.
    for (int k = 0; k < StrokePainter::kMaxQuadsPerDraw; ++k) {
        const int i = k * kIndicesPerQuad;
        const auto v = static_cast<WORD>(4 * k);
        buffer->setIndex(i + 0, v);
        buffer->setIndex(i + 1, static_cast<WORD>(v + 1));
        buffer->setIndex(i + 2, static_cast<WORD>(v + 2));
        buffer->setIndex(i + 3, static_cast<WORD>(v + 1));
        buffer->setIndex(i + 4, static_cast<WORD>(v + 3));
        buffer->setIndex(i + 5, static_cast<WORD>(v + 2));
    }
    return buffer;
}

PaintVertex* paintVertices(VertexBuffer* buffer)
{
    return reinterpret_cast<PaintVertex*>(buffer->vertexData());
}

} // namespace

StrokePainter::StrokePainter()
    : bufferRing_(std::make_unique<BufferRing>())
{
    debugLog("Creating painter object.\n");
    for (int i = 0; i < 4; ++i) {
        vertexTemplate[i].corner[0] = kQuadCorners[i][0];
        vertexTemplate[i].corner[1] = kQuadCorners[i][1];
        vertexTemplate[i].uv[0] = kQuadUvs[i][0];
        vertexTemplate[i].uv[1] = kQuadUvs[i][1];
        // The template takes the colour held now; FontStrokePainter assigns its colour only
        // afterwards and copies it into the template in paint.
        vertexTemplate[i].color = color;
    }
    for (auto& buffer : bufferRing_->buffers)
        buffer = createQuadBuffer();
    bufferRing_->current = bufferRing_->buffers[0].get();
    currentBuffer = bufferRing_->current;
}

StrokePainter::~StrokePainter() = default;

void StrokePainter::advanceBuffer()
{
    BufferRing& ring = *bufferRing_;
    ++ring.counter;
    // Since 4 divides 2^32, the unsigned counter wraps without breaking the cycle 0, 1, 2, 3.
    ring.current = ring.buffers[ring.counter % kBufferCount].get();
    currentBuffer = ring.current;
}

void StrokePainter::startStroke()
{
    for (int i = 0; i < 4; ++i) {
        vertexTemplate[i].uv[0] = kQuadUvs[i][0];
        vertexTemplate[i].uv[1] = kQuadUvs[i][1];
    }
    vertexCursor = 0;
    quadCount = 0;
    currentBuffer = bufferRing_->current;
}

void StrokePainter::paint(Stroke* stroke, VertexBuffer* quad, float sizeFactor, const Vector3& offset)
{
    if (!stroke || !quad)
        return;
    IDirect3DDevice9* device = corvel::directx::getDevice();
    if (!device)
        return;
    // The caller's buffer is uploaded and bound with the 24-byte format; each draw below uses its
    // first four vertices as a two-triangle strip.
    quad->uploadAll();
    device->SetStreamSource(0, quad->deviceBuffer(), 0, kImmediateStride);
    device->SetFVF(kImmediateFvf);
    // The shared clock moves a little on every call, so the size wobble drifts slowly from call to
    // call.
    g_wobbleClock += 0.00001f;

    const int n = stroke->pointCount();
    const float w = g_wobbleClock;
    float u = 0.0f;
    for (int quads = 0; n > 0 && quads < kMaxQuadsPerDraw; ++quads) {
        const StrokeSample s = stroke->sample(u);
        // The wobble factor sin(w + u) cos(w u) * 2.3 + 1 lies between -1.3 and 3.3, so the scale
        // varies along the stroke and over time.
        const float k = (std::sin(w + u) * std::cos(w * u) * 2.3f + 1.0f) * s.size * sizeFactor * 5.0f;
        D3DXMATRIX world;
        D3DXMatrixScaling(&world, k, k, k);
        world.m[3][0] = s.position.x + offset.x;
        world.m[3][1] = s.position.y + offset.y;
        world.m[3][2] = s.position.z + offset.z;
        corvel::directx::setTransform(corvel::directx::TransformKind::WORLD, &world);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        u += sampleStep;
        // The loop stops once u reaches the point count or after kMaxQuadsPerDraw quads; 3 points
        // at sampleStep 0.2 give about 15 quads.
        if (!(u < static_cast<float>(n)))
            break;
    }
}

namespace {

// One quad of four vertices, written straight into the buffer (going
// through a template in memory would store and reload every vertex).
inline void writeQuad(PaintVertex* quad, float cx, float cy, float cz, D3DCOLOR color, float size, float phase)
{
    for (int i = 0; i < 4; ++i) {
        PaintVertex& v = quad[i];
        v.corner[0] = kQuadCorners[i][0];
        v.corner[1] = kQuadCorners[i][1];
        v.corner[2] = 0.0f;
        v.center[0] = cx;
        v.center[1] = cy;
        v.center[2] = cz;
        v.color = color;
        v.uv[0] = kQuadUvs[i][0];
        v.uv[1] = kQuadUvs[i][1];
        v.size = size;
        v.phase = phase;
    }
}

struct QuadWalk {
    const D3DXMATRIX* view;
    float step;
    float phaseStep;
    float gain;
    float end;
    float sizeScale;
};

// Writes one quad per sample from u = 0 while u < end (tested after each
// quad), at most kMaxQuadsPerDraw; returns the quads written and leaves the
// phase advanced.
template <class Sampler>
int writeQuads(const Sampler& sampler, const QuadWalk& walk, float& phase, PaintVertex* out)
{
    // The centre is the sample multiplied as a row vector by the view matrix with w = 1, with no
    // perspective divide.
    const auto& m = walk.view->m;
    const bool scaled = walk.gain != 1.0f;
    int quads = 0;
    float u = 0.0f;
    do {
        const StrokeSample s = sampler.sample(u);
        // Phase advances before the quad is written, so the first quad already carries the start
        // phase plus one phaseStep.
        phase += walk.phaseStep;
        // Scaling by exactly 1 changes no channel.
        const D3DCOLOR sampleColor = scaled ? scaleColor(s.color, walk.gain) : s.color;
        const float x = s.position.x;
        const float y = s.position.y;
        const float z = s.position.z;
        const float cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        const float cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        const float cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        const float size = s.size * walk.sizeScale;
        writeQuad(out + 4 * quads, cx, cy, cz, sampleColor, size, phase);
        ++quads;
        u += walk.step;
    } while (u < walk.end && quads < StrokePainter::kMaxQuadsPerDraw);
    return quads;
}

#if defined(__SSE2__)
// The same walk over the flat points with the four colour channels, the
// position and the view transform each done in one vector: lane by lane the
// very operations of the scalar sampling, so the results are identical.
template <>
int writeQuads(const StrokeSampler& sampler, const QuadWalk& walk, float& phase, PaintVertex* out)
{
    const auto& m = walk.view->m;
    const __m128 row0 = _mm_loadu_ps(m[0]);
    const __m128 row1 = _mm_loadu_ps(m[1]);
    const __m128 row2 = _mm_loadu_ps(m[2]);
    const __m128 row3 = _mm_loadu_ps(m[3]);
    const bool scaled = walk.gain != 1.0f;
    int quads = 0;
    float u = 0.0f;
    do {
        const StrokeSampler::Neighbours nb = sampler.neighbours(u);
        const StrokeSampler::Packed& pe = sampler.packed(nb.e);
        const StrokeSampler::Packed& pg = sampler.packed(nb.g);
        const float w = nb.w;
        const float iw = 1.0f - w;
        const __m128 vw = _mm_set1_ps(w);
        const __m128 viw = _mm_set1_ps(iw);

        // Position is the linear blend (1 - w) of pe plus w of pg, computed for all four lanes at
        // once.
        const __m128 position = _mm_add_ps(_mm_mul_ps(_mm_load_ps(&pe.x), viw), _mm_mul_ps(_mm_load_ps(&pg.x), vw));
        const __m128 blend
            = _mm_add_ps(_mm_mul_ps(vw, _mm_load_ps(pg.channel)), _mm_mul_ps(viw, _mm_load_ps(pe.channel)));
        // The blended channels are truncated to integers and narrowed with signed, then unsigned,
        // saturation. Each channel is clamped to 0..255, and the low four bytes form the colour in
        // Packed::channel order.
        const __m128i bytes32 = _mm_cvttps_epi32(blend);
        const __m128i bytes16 = _mm_packs_epi32(bytes32, bytes32);
        D3DCOLOR color = static_cast<D3DCOLOR>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes16, bytes16)));

        const float w2 = w * w;
        const float w3 = w2 * w;
        // The four size weights form a cubic in w that sums to 1 for every w. They give pe's size
        // at w = 0 and pg's at w = 1. At w = 0.5, pe and pg each weigh 0.5625 and the other two
        // each weigh -0.0625.
        const float sampleSize = 0.5f
            * ((3.0f * w3 - 5.0f * w2 + 2.0f) * pe.size + (2.0f * w2 - w3 - w) * sampler.packed(nb.f).size
                + (w + 4.0f * w2 - 3.0f * w3) * pg.size + (w3 - w2) * sampler.packed(nb.l).size);

        phase += walk.phaseStep;
        if (scaled)
            color = scaleColor(color, walk.gain);
        const __m128 x = _mm_shuffle_ps(position, position, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(position, position, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(position, position, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 center = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row0), _mm_mul_ps(y, row1)), _mm_mul_ps(z, row2)), row3);
        alignas(16) float c[4];
        _mm_store_ps(c, center);
        writeQuad(out + 4 * quads, c[0], c[1], c[2], color, sampleSize * walk.sizeScale, phase);
        ++quads;
        u += walk.step;
    } while (u < walk.end && quads < StrokePainter::kMaxQuadsPerDraw);
    return quads;
}
#endif

// Gives a Stroke the sample(u) interface that writeQuads expects, for strokes the packed sampler
// does not load.
struct StrokeAsSampler {
    const Stroke& stroke;
    StrokeSample sample(float u) const { return stroke.sample(u); }
};

} // namespace

void PaintStrokePainter::paintToBuffer(const D3DXMATRIX* view, Stroke* stroke, float sizeScale)
{
    // A null or empty stroke returns before startStroke, leaving cursor, count and buffer as they
    // were.
    const int n = stroke ? stroke->pointCount() : 0;
    if (n == 0)
        return;
    const StrokeAttributes& attributes = *stroke->attributes;
    float phase = basePhase + attributes.phaseOffset;
    startStroke();

    // Samples run from u = 0 up to the last point index n - 1; 5 points at step 0.25 give about 16
    // quads. A single-point stroke has end 0 and writes nothing, but startStroke has already
    // zeroed cursor and count.
    const QuadWalk walk {view, attributes.step, attributes.phaseStep, colorGain, static_cast<float>(n - 1), sizeScale};
    if (walk.end > 0.0f) {
        PaintVertex* out = paintVertices(currentBuffer);
        const int quads = sampler_.load(*stroke) ? writeQuads(sampler_, walk, phase, out)
                                                 : writeQuads(StrokeAsSampler {*stroke}, walk, phase, out);
        quadCount = quads;
        vertexCursor = 4 * quads;
        currentBuffer->markVerticesDirty();
    }
}

FontStrokePainter::FontStrokePainter()
{
    color = 0xFFFA9682u;
}

void FontStrokePainter::paint(Stroke* stroke, float sizeScale, const Vector3& offset)
{
    const int n = stroke ? stroke->pointCount() : 0;
    if (n == 0)
        return;
    // c is the revealed length in points, and limit is its whole part, capped at n. With 64 points
    // and revealFraction 0.5, c = 32, and the walk writes about 582 quads at step 0.055.
    const float c = revealFraction * static_cast<float>(n);
    const float limit = std::fmin(static_cast<float>(n), std::trunc(c));
    const float inverse = 1.0f / c;

    startStroke();
    for (PaintVertex& v : vertexTemplate)
        v.color = color;
    const bool packed = sampler_.load(*stroke);

    // Angles that grow by a fixed step each quad (the quad's turn, and the
    // taper's pi u / c) follow by one rotation of their cosine and sine per
    // quad, in double precision so that they stay those of the angle to
    // float precision.
    Turn turn(kFontAngleStep);
    // The taper angle pi u / c grows from 0 to pi over the revealed length. Its sine, used as a
    // size factor, is 0 at both ends and 1 halfway. The quad's own rotation grows by 0.005 radians
    // per quad.
    Turn taper(kPi * kFontSampleStep * inverse);

    PaintVertex* out = paintVertices(currentBuffer);
    float u = 0.0f;
    while (u < limit && quadCount < kMaxQuadsPerDraw) {
        const StrokeSample s = packed ? sampler_.sampleShape(u) : stroke->sample(u);
        // Rotate, then scale by k, then move to the sample plus the offset.
        const float k = s.size * sizeScale * static_cast<float>(taper.sin) * 4.0f;
        const float cosK = static_cast<float>(turn.cos) * k;
        const float sinK = static_cast<float>(turn.sin) * k;
        const float x = s.position.x + offset.x;
        const float y = s.position.y + offset.y;
        const float z = s.position.z + offset.z;
        const auto first = static_cast<float>(vertexCursor);
        PaintVertex* quad = out + vertexCursor;
        for (int i = 0; i < 4; ++i) {
            PaintVertex& v = quad[i];
            // Each corner is rotated by the turn angle, scaled by k and moved to the point, so
            // positions are final here. The centre's first component only records the quad's first
            // vertex index.
            v.corner[0] = kQuadCorners[i][0] * cosK - kQuadCorners[i][1] * sinK + x;
            v.corner[1] = kQuadCorners[i][0] * sinK + kQuadCorners[i][1] * cosK + y;
            v.corner[2] = z;
            v.center[0] = first;
            v.center[1] = 0.0f;
            v.center[2] = 0.0f;
            v.color = color;
            v.uv[0] = kQuadUvs[i][0];
            v.uv[1] = kQuadUvs[i][1];
            v.size = vertexTemplate[i].size;
            v.phase = vertexTemplate[i].phase;
        }
        turn.advance();
        taper.advance();
        vertexCursor += 4;
        ++quadCount;
        u += kFontSampleStep;
    }
    if (vertexCursor > 0) {
        currentBuffer->markVerticesDirty();
        currentBuffer->draw(2 * quadCount, vertexCursor);
    }
    // Advancing after the draw puts the next stroke in another buffer of the ring, not the one
    // just drawn.
    advanceBuffer();
}
