// Noise textures of the paint pipeline and the sky. All tile.
#include "images.h"
#include "noise.h"

#include <cmath>

namespace {

// Cells of one flat random value each, their borders warped by fbm so that
// they read as dabs of a brush rather than polygons.
float dabCells(float u, float v, int cells, std::uint32_t seed)
{
    const float warpU = periodicFbm(u, v, 4, 3, 0.5f, seed + 1u) * 0.35f / cells * 4.0f;
    const float warpV = periodicFbm(u, v, 4, 3, 0.5f, seed + 2u) * 0.35f / cells * 4.0f;
    float wu = u + warpU, wv = v + warpV;
    wu -= std::floor(wu);
    wv -= std::floor(wv);
    const CellDistances d = periodicCells(wu, wv, cells, seed);
    // Each cell is one flat value: its edge is the edge of a dab.
    return (d.nearestId >> 8) * (1.0f / 16777216.0f);
}

}

Image makePaintNoise(int size)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float grain = periodicFbm(u, v, 32, 3, 0.5f, 40u) * 0.12f;
            const float large = dabCells(u, v, 10, 41u);
            const float medium = dabCells(u, v, 22, 42u);
            const float small = dabCells(u, v, 48, 43u);
            image.at(x, y) = rgb(clamp01(large * 0.8f + small * 0.2f + grain), clamp01(medium * 0.8f + large * 0.2f + grain),
                clamp01(small * 0.8f + medium * 0.2f + grain));
        }
    return image;
}

Image makeCloudNoise(int size)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float billow = 1.0f - std::fabs(periodicFbm(u, v, 4, 6, 0.55f, 50u));
            const float body = periodicFbm(u, v, 3, 5, 0.5f, 51u) * 0.5f + 0.5f;
            const float density = smoothstep(0.35f, 0.95f, body * 0.65f + billow * 0.45f);
            const float detail = periodicFbm(u, v, 32, 2, 0.5f, 52u) * 0.05f;
            const float value = clamp01(density + detail);
            image.at(x, y) = rgb(value, value, value);
        }
    return image;
}

Image makeBlurNoise(int size)
{
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float r = periodicFbm(u, v, 16, 3, 0.55f, 60u) * 0.5f + 0.5f;
            const float g = periodicFbm(u, v, 16, 3, 0.55f, 61u) * 0.5f + 0.5f;
            const float b = periodicFbm(u, v, 32, 2, 0.55f, 62u) * 0.5f + 0.5f;
            image.at(x, y) = rgb(clamp01(r), clamp01(g), clamp01(b));
        }
    return image;
}
