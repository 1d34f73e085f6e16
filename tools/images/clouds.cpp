// Scattered cumulus seen from above, with alpha: clusters of soft puffs,
// eroded by noise, lit from the upper left with bluish shade on the far
// side. Clouds stay clear of the image border so none is cut.
#include "images.h"
#include "noise.h"

#include <cmath>
#include <vector>

namespace {

// A round blob whose density falls off with distance from its centre, measured in radii.
struct Puff {
    float x, y, radius;
};

std::vector<Puff> cloudPuffs(int size)
{
    // The fixed seed gives the same cloud layout on every run for a given size.
    Random random(4242);
    std::vector<Puff> puffs;
    const int clouds = 17;
    for (int c = 0; c < clouds; ++c) {
        // Cluster centres lie between 12% and 88% of the image on each axis.
        const float cx = random.range(0.12f, 0.88f) * size, cy = random.range(0.12f, 0.88f) * size;
        const float extent = random.range(0.035f, 0.085f) * size;
        const int count = 8 + random.below(18);
        for (int i = 0; i < count; ++i) {
            const float angle = random.range(0, 6.2831853f);
            // The square root pushes distances towards the cluster's edge, and the 1.3 factor
            // below stretches each cluster sideways.
            const float distance = std::sqrt(random.unit()) * extent;
            puffs.push_back({ cx + std::cos(angle) * distance * 1.3f, cy + std::sin(angle) * distance,
                random.range(0.35f, 0.75f) * extent });
        }
    }
    return puffs;
}

}

Image makeClouds(int size)
{
    const std::vector<Puff> puffs = cloudPuffs(size);
    std::vector<float> density(static_cast<size_t>(size) * size, 0.0f);
    for (const Puff& puff : puffs) {
        // Only pixels within two radii are summed. At that distance a puff contributes exp(-6.4),
        // about 0.0017.
        const int x0 = std::max(0, static_cast<int>(puff.x - puff.radius * 2)), x1 = std::min(size - 1, static_cast<int>(puff.x + puff.radius * 2));
        const int y0 = std::max(0, static_cast<int>(puff.y - puff.radius * 2)), y1 = std::min(size - 1, static_cast<int>(puff.y + puff.radius * 2));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - puff.x, y + 0.5f - puff.y) / puff.radius;
                // Overlapping puffs add up, so a puff's centre contributes about 1 and clusters
                // merge into one mass.
                density[static_cast<size_t>(y) * size + x] += std::exp(-d * d * 1.6f);
            }
    }
    auto field = [&](int x, int y) {
        x = std::min(size - 1, std::max(0, x));
        y = std::min(size - 1, std::max(0, y));
        const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
        const float erosion = periodicFbm(u, v, 12, 4, 0.55f, 30u);
        // The border factor rises from 0 at the image edge to 1 at 8% in, so the field is zero
        // along every edge.
        const float border = smoothstep(0.0f, 0.08f, u) * smoothstep(0.0f, 0.08f, v) * smoothstep(0.0f, 0.08f, 1.0f - u)
            * smoothstep(0.0f, 0.08f, 1.0f - v);
        return (density[static_cast<size_t>(y) * size + x] + erosion * 0.45f) * border;
    };
    // The field is computed once per pixel, so the lighting's neighbour lookups below do not
    // repeat the noise.
    std::vector<float> value(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            value[static_cast<size_t>(y) * size + x] = field(x, y);
    // Coordinates are clamped, so lookups 3 pixels past an edge read the edge pixel.
    auto at = [&](int x, int y) {
        x = std::min(size - 1, std::max(0, x));
        y = std::min(size - 1, std::max(0, y));
        return value[static_cast<size_t>(y) * size + x];
    };
    Image clouds(size, size, rgb(1, 1, 1, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = at(x, y);
            // Alpha is 0 up to a value of 0.35 and reaches 0.92 from 1.1 upward.
            const float alpha = smoothstep(0.35f, 1.1f, d) * 0.92f;
            if (alpha <= 0.0f)
                continue;
            // This is positive where the field grows towards the lower right, and a higher value
            // lowers lit.
            const float slope = (at(x + 3, y + 3) - at(x - 3, y - 3));
            // With slope 0.2 and d 0.8, lit is 0.75 - 0.24 + 0 = 0.51, about halfway between the
            // shadow and light colours.
            const float lit = clamp01(0.75f - slope * 1.2f + (d - 0.8f) * 0.15f);
            const Rgba shadow = rgb(0.62f, 0.66f, 0.78f), light = rgb(1.0f, 0.99f, 0.96f);
            Rgba c = mix(shadow, light, lit);
            c.a = alpha;
            clouds.at(x, y) = c;
        }
    return clouds;
}
