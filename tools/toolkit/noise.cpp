/*
 * Integer hashing turns lattice coordinates and a seed into repeatable pseudo-random values. These
 * values drive gradient noise, its fractal sum and cellular distances, and lattice indices wrap by
 * the period so each result tiles. Random is a separate sequential generator, so its output
 * depends on how many calls came before.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

std::uint32_t hash32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::uint32_t hash2(int x, int y, std::uint32_t seed)
{
    return hash32(static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ hash32(static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed));
}

// Keeps the top 24 bits and scales them by 2^-24, giving a float in [0,1) that is represented
// exactly.
float hashUnit(int x, int y, std::uint32_t seed) { return (hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

namespace {

// Positive modulo; for example, wrap(-1, 4) is 3.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Quintic fade whose first and second derivatives are zero at 0 and 1, so the noise stays smooth
// across cell borders.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float gradientDot(int ix, int iy, float dx, float dy, std::uint32_t seed)
{
    // The hash picks a direction over a full turn, and the result is the dot product of that unit
    // gradient with the offset from the corner.
    const float angle = hashUnit(ix, iy, seed) * 6.28318530718f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}

float periodicNoise(float x, float y, int period, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float dx = x - fx, dy = y - fy;
    // Corner indices wrap so the right neighbour of cell period-1 is cell 0, which makes the noise
    // repeat every period cells.
    const int ax = wrap(x0, period), bx = wrap(x0 + 1, period);
    const int ay = wrap(y0, period), by = wrap(y0 + 1, period);
    const float n00 = gradientDot(ax, ay, dx, dy, seed);
    const float n10 = gradientDot(bx, ay, dx - 1.0f, dy, seed);
    const float n01 = gradientDot(ax, by, dx, dy - 1.0f, seed);
    const float n11 = gradientDot(bx, by, dx - 1.0f, dy - 1.0f, seed);
    const float u = fade(dx), v = fade(dy);
    const float a = n00 + (n10 - n00) * u;
    const float b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.41421356f;
}

float periodicFbm(float x, float y, int baseCells, int octaves, float gain, std::uint32_t seed)
{
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // Octave o samples at cells = baseCells·2^o with that same period, so every octave tiles
        // over x, y in [0,1), and each octave gets its own seed. Dividing by norm, the sum of
        // amplitudes, keeps the range; for example, gain 0.5 over 3 octaves gives norm 1.75.
        sum += amplitude * periodicNoise(x * cells, y * cells, cells, seed + 977u * o);
        norm += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    return sum / norm;
}

CellDistances periodicCells(float x, float y, int cells, std::uint32_t seed)
{
    // Only the 3×3 neighbouring cells are searched, and each holds one feature point at a hashed
    // position inside it.
    const float px = x * cells, py = y * cells;
    const int cx = static_cast<int>(std::floor(px)), cy = static_cast<int>(std::floor(py));
    CellDistances result { 1e9f, 1e9f, 0 };
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = cx + i, gy = cy + j;
            const int wx = wrap(gx, cells), wy = wrap(gy, cells);
            // Positions are hashed from the wrapped index but placed in the unwrapped cell, so
            // distances stay continuous across the tile edge.
            const float fx = gx + hashUnit(wx, wy, seed);
            const float fy = gy + hashUnit(wx, wy, seed ^ 0x5BD1E995u);
            const float d = std::hypot(fx - px, fy - py);
            if (d < result.f1) {
                result.f2 = result.f1;
                result.f1 = d;
                // nearestId labels the nearest cell with a separately seeded hash, so it stays the
                // same wherever that cell wins.
                result.nearestId = hash2(wx, wy, seed ^ 0x1234567u);
            } else if (d < result.f2) {
                result.f2 = d;
            }
        }
    return result;
}

std::uint32_t Random::nextU32()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The state is scrambled by three xorshift steps, then multiplied, and the high 32 bits of the
    // product are returned.
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::unit() { return (nextU32() >> 8) * (1.0f / 16777216.0f); }
