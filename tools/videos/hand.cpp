// A hand in motion: an open right hand, palm to the viewer, sways; turns
// to show its back and returns; reaches towards the viewer with fingers
// spread; closes into a fist while pulling back; holds; opens again. The
// hand is a small skeleton (palm, four three-jointed fingers, thumb,
// forearm) posed in 3-D, projected, and drawn back to front as shaded
// capsules over a dark ground.
#include "clips.h"
#include "draw.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
V3 operator*(V3 a, float s) { return { a.x * s, a.y * s, a.z * s }; }

V3 rotateY(V3 p, float a) { return { p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a) }; }
V3 rotateX(V3 p, float a) { return { p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a) }; }
V3 rotateZ(V3 p, float a) { return { p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z }; }

struct Pose {
    float turn = 0, pitch = 0, roll = 0; // radians
    float curl = 0;                      // 0 open, 1 fist
    float spread = 1;                    // finger spread factor
    float scale = 1, x = 0, y = 0;       // placement on screen
};

struct Segment {
    V3 a, b;
    float radiusA, radiusB;
    bool palmSide; // drawn with the palm's colour (else the back's)
};

float ease(float t) { return t * t * (3.0f - 2.0f * t); }

// Key poses over the clip's 38 seconds, eased between.
Pose poseAt(float t)
{
    struct Key {
        float time;
        Pose pose;
    };
    static const Key keys[] = {
        { 0.0f, { 0.0f, 0.0f, 0.05f, 0.05f, 1.0f, 0.95f, 0.0f, 0.05f } },
        { 5.0f, { 0.15f, 0.05f, -0.08f, 0.0f, 1.1f, 1.0f, 0.0f, 0.0f } },
        { 9.0f, { 1.6f, 0.1f, 0.05f, 0.05f, 0.9f, 1.0f, 0.05f, 0.0f } },
        { 12.5f, { 3.0f, 0.05f, 0.1f, 0.1f, 0.8f, 1.0f, 0.0f, 0.0f } },
        { 16.0f, { 1.4f, -0.1f, -0.1f, 0.0f, 1.0f, 1.0f, -0.05f, 0.0f } },
        { 19.0f, { 0.1f, 0.0f, 0.0f, 0.0f, 1.15f, 1.05f, 0.0f, 0.0f } },
        { 23.0f, { 0.0f, -0.35f, 0.0f, 0.0f, 1.35f, 1.6f, 0.0f, 0.15f } },
        { 25.0f, { 0.1f, -0.3f, 0.05f, 0.15f, 1.2f, 1.55f, 0.0f, 0.12f } },
        { 29.0f, { 0.3f, 0.1f, 0.1f, 1.0f, 0.7f, 1.05f, 0.05f, 0.0f } },
        { 32.5f, { 0.6f, 0.15f, -0.15f, 1.0f, 0.7f, 1.0f, -0.05f, 0.0f } },
        { 36.0f, { 0.05f, 0.0f, 0.0f, 0.0f, 1.0f, 0.95f, 0.0f, 0.05f } },
        { 38.0f, { 0.0f, 0.0f, 0.05f, 0.05f, 1.0f, 0.95f, 0.0f, 0.05f } },
    };
    const size_t n = sizeof keys / sizeof keys[0];
    size_t i = 0;
    while (i + 2 < n && t >= keys[i + 1].time)
        ++i;
    const float f = ease(std::clamp((t - keys[i].time) / (keys[i + 1].time - keys[i].time), 0.0f, 1.0f));
    const Pose& a = keys[i].pose;
    const Pose& b = keys[i + 1].pose;
    auto m = [f](float p, float q) { return p + (q - p) * f; };
    // A breath of life on top: slow sway.
    return { m(a.turn, b.turn) + 0.04f * std::sin(t * 1.3f), m(a.pitch, b.pitch) + 0.03f * std::sin(t * 0.9f), m(a.roll, b.roll),
        m(a.curl, b.curl), m(a.spread, b.spread), m(a.scale, b.scale), m(a.x, b.x) + 0.02f * std::sin(t * 0.7f), m(a.y, b.y) };
}

// The skeleton in the hand's own frame: palm in the x-y plane facing +z
// (the viewer), fingers up (+y), thumb on the -x side.
std::vector<Segment> skeleton(const Pose& pose)
{
    std::vector<Segment> segments;
    const float knuckleX[] = { -0.36f, -0.12f, 0.12f, 0.35f };
    const float knuckleY[] = { 0.52f, 0.56f, 0.53f, 0.46f };
    const float lengths[4][3] = { { 0.42f, 0.27f, 0.21f }, { 0.47f, 0.31f, 0.23f }, { 0.44f, 0.29f, 0.21f }, { 0.34f, 0.22f, 0.18f } };
    const float radius[] = { 0.1f, 0.105f, 0.098f, 0.085f };
    const float spreadAngle[] = { 0.2f, 0.06f, -0.07f, -0.22f };
    const float bend[] = { 1.35f, 1.65f, 1.1f };
    for (int f = 0; f < 4; ++f) {
        // Spread turns the finger in the palm's plane; each joint then
        // bends it further towards the palm side (+z) about its own x axis.
        const float spread = spreadAngle[f] * pose.spread * (1.0f - 0.6f * pose.curl);
        const float sideways = -std::sin(spread), upright = std::cos(spread);
        V3 joint { knuckleX[f], knuckleY[f], 0.0f };
        float r = radius[f];
        float bent = 0.0f;
        for (int s = 0; s < 3; ++s) {
            bent += bend[s] * pose.curl;
            const V3 direction { sideways, upright * std::cos(bent), upright * std::sin(bent) };
            const V3 next = joint + direction * lengths[f][s];
            segments.push_back({ joint, next, r, r * 0.92f, true });
            joint = next;
            r *= 0.9f;
        }
    }
    // Thumb: from the heel of the palm, out to the side; folds across the
    // palm as the hand closes.
    const V3 open { -0.75f, 0.62f, 0.2f }, closed { 0.55f, 0.45f, 0.75f };
    V3 joint { -0.42f, -0.22f, 0.05f };
    float r = 0.13f;
    const float thumbLengths[] = { 0.36f, 0.28f, 0.22f };
    for (int s = 0; s < 3; ++s) {
        const float f = std::clamp(pose.curl * (1.0f + 0.3f * s), 0.0f, 1.0f);
        V3 d = open * (1.0f - f) + closed * f;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = d * (1.0f / len);
        const V3 next = joint + d * thumbLengths[s];
        segments.push_back({ joint, next, r, r * 0.9f, true });
        joint = next;
        r *= 0.88f;
    }
    // Forearm, leaving the frame.
    segments.push_back({ { 0.0f, -0.5f, -0.05f }, { 0.05f, -2.6f, -0.3f }, 0.3f, 0.36f, false });
    return segments;
}

struct Projected {
    Vec2 a, b;
    float ra, rb, depth;
    bool palmSide;
};

class HandScene {
public:
    // A dark ground with a soft light behind the hand.
    HandScene()
        : background_(clipSize, clipSize)
    {
        for (int y = 0; y < clipSize; ++y)
            for (int x = 0; x < clipSize; ++x) {
                const float u = (x + 0.5f) / clipSize, v = (y + 0.5f) / clipSize;
                const float light = std::exp(-((u - 0.45f) * (u - 0.45f) + (v - 0.4f) * (v - 0.4f)) * 4.0f);
                const float grain = periodicFbm(u, v, 8, 3, 0.5f, 400u) * 0.03f;
                background_.at(x, y) = rgb(0.1f + 0.16f * light + grain, 0.11f + 0.15f * light + grain, 0.18f + 0.2f * light + grain);
            }
    }

    Image frame(int index) const
    {
        const float t = static_cast<float>(index) / clipFps;
        const Pose pose = poseAt(t);
        Image image = background_;
        auto place = [&](V3 p) {
            p = rotateY(rotateX(rotateZ(p, pose.roll), pose.pitch), pose.turn);
            const float pixels = 68.0f * pose.scale;
            const float perspective = 3.0f / (3.0f - p.z * pose.scale * 0.5f);
            return std::pair<Vec2, float> { Vec2 { clipSize * (0.5f + pose.x) + p.x * pixels * perspective,
                                                clipSize * (0.56f - pose.y) - p.y * pixels * perspective },
                p.z };
        };
        const float pixels = 68.0f * pose.scale;
        // Which side of the palm faces the viewer.
        const V3 normal = rotateY(rotateX(rotateZ({ 0, 0, 1 }, pose.roll), pose.pitch), pose.turn);
        const bool palmFacing = normal.z >= 0.0f;

        std::vector<Projected> pieces;
        for (const Segment& s : skeleton(pose)) {
            const auto [a, za] = place(s.a);
            const auto [b, zb] = place(s.b);
            pieces.push_back({ a, b, s.radiusA * pixels, s.radiusB * pixels, (za + zb) * 0.5f, s.palmSide });
        }
        // The forearm leaves the wrist behind the hand in every pose shown.
        pieces.back().depth = -1e9f;
        // The palm: an outline in the hand's plane, drawn as one piece.
        const V3 palmOutline[] = { { -0.48f, 0.5f, 0 }, { -0.2f, 0.6f, 0 }, { 0.2f, 0.58f, 0 }, { 0.45f, 0.48f, 0 }, { 0.47f, -0.3f, 0 },
            { 0.25f, -0.58f, 0 }, { -0.25f, -0.6f, 0 }, { -0.5f, -0.25f, 0 } };
        std::vector<Vec2> palm;
        float palmDepth = 0.0f;
        for (const V3& p : palmOutline) {
            const auto [q, z] = place(p);
            palm.push_back(q);
            palmDepth += z / 8.0f;
        }
        const Raster raster { clipSize, clipSize, false };
        const Rgba skin = rgb(0.88f, 0.64f, 0.5f), back = rgb(0.8f, 0.56f, 0.43f), shadow = rgb(0.5f, 0.28f, 0.25f),
                   outline = rgb(0.22f, 0.1f, 0.09f);
        auto drawPalm = [&] {
            const float facing = std::fabs(normal.z);
            const Rgba face = palmFacing ? skin : back;
            const Rgba shaded = mix(shadow, face, 0.45f + 0.55f * facing);
            rasterPolygon(raster, palm, [&](int x, int y, float c) { image.blend(x, y, shaded, c); });
            std::vector<Vec2> loop = palm;
            loop.push_back(palm[0]);
            rasterPolyline(raster, loop, 1.0f, 0.8f, [&](int x, int y, float c) { image.blend(x, y, outline, c * 0.8f); });
            if (palmFacing && facing > 0.3f) {
                // Creases of the palm.
                const auto [c1, z1] = place({ -0.42f, 0.22f, 0 });
                const auto [c2, z2] = place({ 0.0f, 0.3f, 0 });
                const auto [c3, z3] = place({ 0.42f, 0.26f, 0 });
                const auto [d1, w1] = place({ -0.38f, 0.05f, 0 });
                const auto [d2, w2] = place({ -0.1f, -0.2f, 0 });
                const auto [d3, w3] = place({ 0.0f, -0.5f, 0 });
                for (const auto& line : { std::vector<Vec2> { c1, c2, c3 }, std::vector<Vec2> { d1, d2, d3 } })
                    rasterPolyline(raster, line, 0.7f, 0.8f, [&](int x, int y, float c) { image.blend(x, y, shadow, c * 0.6f * facing); });
            }
        };
        auto drawPiece = [&](const Projected& p) {
            const Rgba base = palmFacing == p.palmSide ? skin : back;
            const float reach = std::max(p.ra, p.rb) + 2.0f;
            const int x0 = std::max(0, static_cast<int>(std::min(p.a.x, p.b.x) - reach));
            const int x1 = std::min(clipSize - 1, static_cast<int>(std::max(p.a.x, p.b.x) + reach));
            const int y0 = std::max(0, static_cast<int>(std::min(p.a.y, p.b.y) - reach));
            const int y1 = std::min(clipSize - 1, static_cast<int>(std::max(p.a.y, p.b.y) + reach));
            const Vec2 ab = p.b - p.a;
            const float ab2 = std::max(1e-6f, ab.x * ab.x + ab.y * ab.y);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const Vec2 q { x + 0.5f, y + 0.5f };
                    const Vec2 aq = q - p.a;
                    const float s = std::clamp((aq.x * ab.x + aq.y * ab.y) / ab2, 0.0f, 1.0f);
                    const float r = p.ra + (p.rb - p.ra) * s;
                    const float d = length(q - (p.a + ab * s));
                    const float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                    if (coverage <= 0.0f)
                        continue;
                    // Round like a cylinder, lit from the upper left; dark rim.
                    const float across = std::clamp(d / std::max(r, 0.5f), 0.0f, 1.0f);
                    const float side = (aq.x * ab.y - aq.y * ab.x) >= 0 ? 1.0f : -1.0f;
                    const float light = std::sqrt(1.0f - across * across) * 0.7f + 0.3f - side * across * 0.12f;
                    Rgba c = mix(shadow, base, std::clamp(light, 0.0f, 1.0f));
                    c = mix(c, outline, smoothstep(r - 1.6f, r, d) * 0.85f);
                    image.blend(x, y, c, coverage);
                }
        };
        // Back to front: pieces behind the palm, the palm, pieces in front.
        std::vector<const Projected*> order;
        for (const Projected& p : pieces)
            order.push_back(&p);
        std::stable_sort(order.begin(), order.end(), [](const Projected* a, const Projected* b) { return a->depth < b->depth; });
        bool palmDrawn = false;
        for (const Projected* p : order) {
            if (!palmDrawn && p->depth > palmDepth + 0.02f) {
                drawPalm();
                palmDrawn = true;
            }
            drawPiece(*p);
        }
        if (!palmDrawn)
            drawPalm();
        return image;
    }

private:
    Image background_;
};

}

std::function<Image(int)> HandClip::renderer()
{
    auto scene = std::make_shared<HandScene>();
    return [scene](int index) { return scene->frame(index); };
}
