/*
 * Grows the ground one column at a time along z, 3.75 apart from -300 to 300, with one generator
 * driving every random choice in a fixed order. Every six columns a block begins: a new centre
 * stroke and twenty field strokes, ten ranks on each side. After the first block, each new stroke
 * opens with its predecessor's last point. Each column then adds one centre point and one point
 * per field stroke, set sideways by rank.
 */
#include "paint/ground_generator.h"

#include "paint/scale_color.h"
#include "paint/ycbcr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr D3DCOLOR kCentreBase = D3DCOLOR_ARGB(255, 77, 116, 176);
constexpr D3DCOLOR kFieldBaseA = D3DCOLOR_ARGB(255, 80, 100, 20);
constexpr D3DCOLOR kFieldBaseB = D3DCOLOR_ARGB(255, 90, 100, 20);

const float kCentrePhaseStep = std::bit_cast<float>(0x3FF04802u);
const float kFieldPhaseStep = std::bit_cast<float>(0x3F6F7642u);

// Centre strokes take a finer step and a slower phase than field strokes, and no phase offset.
void setCentreAttributes(Stroke& stroke, corvel::directx::VornTexture* brush)
{
    StrokeAttributes& a = *stroke.attributes;
    a.brushTexture = brush;
    a.step = 0.016f;
    a.phaseSpeed = 0.11f;
    a.phaseOffset = 0.0f;
    a.phaseStep = kCentrePhaseStep;
}

void setFieldAttributes(Stroke& stroke, corvel::directx::VornTexture* brush, float phaseOffset)
{
    StrokeAttributes& a = *stroke.attributes;
    a.brushTexture = brush;
    a.step = 0.04f;
    a.phaseSpeed = 0.2f;
    a.phaseOffset = phaseOffset;
    a.phaseStep = kFieldPhaseStep;
}

StrokePoint groundPoint(float x, float y, float z, D3DCOLOR color, float size)
{
    StrokePoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.color = color;
    p.size = size;
    p.time = 0.0;
    return p;
}

// Starts a field stroke of a new block, carrying over the previous stroke's
// last point made transparent.
boost::shared_ptr<Stroke> startFieldStroke(StrokeRing& ring, const std::optional<StrokePoint>& carried,
    corvel::directx::VornTexture* brush, float r)
{
    // The carried point gets colour 0, so the new stroke starts where the last one ended but fully
    // transparent.
    boost::shared_ptr<Stroke> stroke = ring.newStroke();
    if (carried) {
        StrokePoint p = *carried;
        p.color = 0;
        stroke->addPoint(p);
    }
    // r is the generator's draw, giving each field stroke its own phase offset of 3.14 x r.
    setFieldAttributes(*stroke, brush, 3.14f * r);
    return stroke;
}

std::optional<StrokePoint> lastPointOf(const boost::shared_ptr<Stroke>& stroke)
{
    if (!stroke || stroke->pointCount() == 0)
        return std::nullopt;
    return stroke->point(stroke->pointCount() - 1);
}

} // namespace

D3DCOLOR randomGroundColor(LcgRandom& random)
{
    const auto a = static_cast<D3DCOLOR>(random.next() * 255.0f);
    const auto b = static_cast<D3DCOLOR>(random.next() * 255.0f);
    const auto g = static_cast<D3DCOLOR>(random.next() * 255.0f);
    const auto r = static_cast<D3DCOLOR>(random.next() * 255.0f);
    // Draws come as alpha, blue, green, red but are packed as A, R, G, B; reordering the draws
    // would change every later colour.
    return a << 24 | r << 16 | g << 8 | b;
}

D3DCOLOR halveBlueChroma(D3DCOLOR color)
{
    YCbCrColor ycc = toYCbCr(color);
    // Cb is shifted right as a signed byte, which rounds toward negative infinity: 20 becomes 10,
    // -5 becomes -3.
    ycc.cb = static_cast<std::int8_t>(ycc.cb >> 1);
    return fromYCbCr(ycc);
}

void growGround(StrokeRing& ring, corvel::directx::VornTexture* brushTexture, LcgRandom& random)
{
    // Three draws are discarded; removing them would shift every later draw and so change the
    // whole landscape.
    float h = random.next() * 0.5f;
    random.next();
    random.next();
    random.next();
    const D3DCOLOR centreColor = scaleColor(kCentreBase, 1.3f);

    std::vector<boost::shared_ptr<Stroke>> centreStrokes;
    std::array<boost::shared_ptr<Stroke>, kGroundFieldRanks> fieldA;
    std::array<boost::shared_ptr<Stroke>, kGroundFieldRanks> fieldB;
    int fieldRanks = 0;

    // n runs from 0 to 160 (3.75 x 160 = 600 reaches 300 exactly), giving 161 columns; blocks
    // start at n = 0, 6, ..., 156, so there are 27 blocks and 540 field strokes.
    for (int n = 0;; ++n) {
        const float x = -300.0f + 3.75f * static_cast<float>(n);
        if (!(x <= 300.0f))
            break;

        // A block holds at most six columns plus the carried point, seven points; the last block,
        // n = 156 to 160, has five columns.
        if (n % kGroundColumnsPerBlock == 0) {
            const std::optional<StrokePoint> centreCarried
                = centreStrokes.empty() ? std::nullopt : lastPointOf(centreStrokes.back());
            boost::shared_ptr<Stroke> centre(new Stroke(StrokeRing::kStrokeCapacity));
            if (centreCarried)
                centre->addPoint(*centreCarried);
            setCentreAttributes(*centre, brushTexture);
            centreStrokes.push_back(centre);
            random.next();

            std::array<std::optional<StrokePoint>, kGroundFieldRanks> carriedA;
            std::array<std::optional<StrokePoint>, kGroundFieldRanks> carriedB;
            // fieldRanks is 0 before the first block, so the first field strokes carry nothing.
            for (int k = 0; k < fieldRanks; ++k) {
                carriedA[k] = lastPointOf(fieldA[k]);
                carriedB[k] = lastPointOf(fieldB[k]);
            }
            for (int k = 0; k < kGroundFieldRanks; ++k) {
                fieldA[k] = startFieldStroke(ring, carriedA[k], brushTexture, random.next());
                fieldB[k] = startFieldStroke(ring, carriedB[k], brushTexture, random.next());
            }
            fieldRanks = kGroundFieldRanks;
        }

        // h accumulates a random step every column and is never clamped; only its copy hc, bounded
        // to 0 ... 3.2, sets the frequency of s, while h still shifts its phase.
        h = h + (random.next() * 0.31f - 0.15f);
        const float hc = std::clamp(h, 0.0f, 3.2f);

        const float s = std::sin(x + hc * x + h);
        const float u = random.next() * 2.6f - 1.3f;
        const float centreY = (0.85f + 0.2f * u) * s;
        float centreSize = random.next() * 0.4f - 0.2f + 0.75f;
        centreSize = centreSize + random.next() * 0.2f + 0.3f * std::cos(x);
        centreStrokes.back()->addPoint(groundPoint(centreY, 10.0f, x, centreColor, centreSize));

        // For k = 0, w = 1.1, spread 0.9 and m 1.0; for k = 9, w = 0.2, spread 18 and m 0.5, so
        // outer ranks sit farther out, with a lower colour scale.
        for (int k = 0; k < fieldRanks; ++k) {
            const float rank = static_cast<float>(k);
            const float w = static_cast<float>(11 - k) / 10.0f;
            const float spread = (rank + 1.0f) * (2.0f - w);
            const float f = (0.3f * std::sin(x + 0.3f * rank) + 1.7f) * (2.0f - w);
            const float m = std::clamp(w + 0.3f, 0.3f, 1.0f);

            const D3DCOLOR baseA = scaleColor(kFieldBaseA, random.next() * 0.4f - 0.2f + 0.7f);
            const D3DCOLOR tintA = scaleColor(randomGroundColor(random), 0.2f * w);
            const D3DCOLOR colorA = halveBlueChroma(scaleColor(baseA + tintA, m));
            const float sizeA = random.next() * 1.35f - 0.1f + f;
            // For rank 0, 1 - w is -0.1, so the sine term raises the point instead of lowering it.
            const float yA = 10.0f - std::fabs(std::sin(rank + hc)) * 2.0f * (1.0f - w) - (random.next() * 2.4f - 0.1f);
            Stroke& a = *fieldA[k];
            // A stroke with no points yet, which happens only in the first block, opens
            // transparent, like the carried points of later blocks.
            a.addPoint(groundPoint(centreY + spread + 0.5f, yA, x, a.pointCount() == 0 ? 0 : colorA, sizeA));

            // B strokes use a fixed base with no random brightness and no chroma halving.
            const D3DCOLOR tintB = scaleColor(randomGroundColor(random), 0.2f * w);
            const D3DCOLOR colorB = scaleColor(kFieldBaseB + tintB, m);
            const float sizeB = random.next() * 0.75f + f;
            const float yB = 10.0f - std::fabs(std::cos(rank + hc)) * 2.0f * (1.0f - w) - (random.next() * 2.4f - 0.1f);
            Stroke& b = *fieldB[k];
            b.addPoint(groundPoint(centreY - spread - 0.5f, yB, x, b.pointCount() == 0 ? 0 : colorB, sizeB));
        }
    }

    // Pushed last, the centre strokes follow all 540 field strokes in ring order and so are
    // painted after them.
    for (auto& centre : centreStrokes)
        ring.push(centre);
}
