// Sampling of a stroke for the painters' inner loop: the points copied once
// into a flat array (colours already as floats), then sampled with exactly
// the arithmetic of Stroke::sample, so painted quads match it bit for bit.
#pragma once

#include "paint/stroke.h"

#include <algorithm>
#include <cstdint>

class StrokeSampler {
public:
    static constexpr int kMaxPoints = 64;

    // False when the stroke holds more points than the sampler keeps (the
    // caller then samples the stroke itself).
    bool load(const Stroke& stroke)
    {
        n_ = stroke.pointCount();
        if (n_ > kMaxPoints)
            return false;
        for (int i = 0; i < n_; ++i) {
            const StrokePoint& p = stroke.point(i);
            Packed& q = points_[i];
            q.x = p.x;
            q.y = p.y;
            q.z = p.z;
            q.size = p.size;
            for (int c = 0; c < 4; ++c)
                q.channel[c] = static_cast<float>((p.color >> (8 * c)) & 0xFFu);
        }
        return true;
    }

    // Position and size only (what the font painter uses), with the same
    // arithmetic as sample.
    StrokeSample sampleShape(float u) const
    {
        StrokeSample result;
        const Neighbours nb = neighbours(u);
        const Packed& pe = points_[nb.e];
        const Packed& pg = points_[nb.g];
        const float w = nb.w;
        const float iw = 1.0f - w;
        result.position = {pe.x * iw + pg.x * w, pe.y * iw + pg.y * w, pe.z * iw + pg.z * w};
        const float w2 = w * w;
        const float w3 = w2 * w;
        result.size = 0.5f
            * ((3.0f * w3 - 5.0f * w2 + 2.0f) * pe.size + (2.0f * w2 - w3 - w) * points_[nb.f].size
                + (w + 4.0f * w2 - 3.0f * w3) * pg.size + (w3 - w2) * points_[nb.l].size);
        return result;
    }

    StrokeSample sample(float u) const
    {
        StrokeSample result;
        const Neighbours nb = neighbours(u);
        const int f = nb.f;
        const int e = nb.e;
        const int g = nb.g;
        const int l = nb.l;
        const float w = nb.w;
        const Packed& pe = points_[e];
        const Packed& pg = points_[g];
        const float iw = 1.0f - w;
        result.position = {pe.x * iw + pg.x * w, pe.y * iw + pg.y * w, pe.z * iw + pg.z * w};
        const float w2 = w * w;
        const float w3 = w2 * w;
        result.size = 0.5f
            * ((3.0f * w3 - 5.0f * w2 + 2.0f) * pe.size + (2.0f * w2 - w3 - w) * points_[f].size
                + (w + 4.0f * w2 - 3.0f * w3) * pg.size + (w3 - w2) * points_[l].size);
        std::uint32_t color = 0;
        for (int c = 0; c < 4; ++c) {
            const auto byte = static_cast<std::uint32_t>(static_cast<int>(w * pg.channel[c] + iw * pe.channel[c]));
            color |= (byte & 0xFFu) << (8 * c);
        }
        result.color = color;
        return result;
    }

    // The flat points: position and size, then the colour's bytes (blue,
    // green, red, alpha) as floats.
    struct alignas(16) Packed {
        float x, y, z, size;
        float channel[4];
    };

    // Splits u as modf does and clamps the neighbours into the stroke.
    struct Neighbours {
        int f, e, g, l;
        float w;
    };
    Neighbours neighbours(float u) const
    {
        const int n = n_;
        int e = 0;
        float w = 0.0f;
        if (u >= 0.0f) {
            const float last = static_cast<float>(n - 1);
            if (u >= last) {
                e = n - 1;
                if (u < last + 1.0f)
                    w = u - last;
            } else {
                e = static_cast<int>(u);
                w = u - static_cast<float>(e);
            }
        }
        const int g = e + 1 >= n ? n - 1 : e + 1;
        return {std::max(e - 1, 0), e, g, g + 1 >= n ? n - 1 : g + 1, w};
    }

    const Packed& packed(int i) const { return points_[i]; }

private:
    Packed points_[kMaxPoints];
    int n_ = 0;
};
