// Deterministic noise for the generators. Every function is a pure
// function of its arguments and seed, so images come out identical on
// every run. "Periodic" noises repeat every `period` lattice cells, which
// makes textures tile when the period divides the image into whole cells.
#pragma once

#include <cstdint>

std::uint32_t hash32(std::uint32_t x);
std::uint32_t hash2(int x, int y, std::uint32_t seed);
// Uniform in [0, 1).
float hashUnit(int x, int y, std::uint32_t seed);

// Gradient noise in about [-1, 1], repeating every `period` cells in x and y.
float periodicNoise(float x, float y, int period, std::uint32_t seed);

// Fractal sum of periodicNoise: `octaves` layers, each of twice the
// frequency and `gain` times the amplitude of the previous one; about [-1, 1].
// x, y in [0, 1) of the tile; baseCells lattice cells across the tile.
float periodicFbm(float x, float y, int baseCells, int octaves, float gain, std::uint32_t seed);

// Cellular (Worley) distances over a tile of cells × cells feature points:
// f1 and f2 are the nearest and second-nearest distances in cell units.
struct CellDistances {
    float f1, f2;
    std::uint32_t nearestId;
};
CellDistances periodicCells(float x, float y, int cells, std::uint32_t seed);

// Small seeded generator for placing things (xorshift-multiply).
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
    }
    std::uint32_t nextU32();
    float unit(); // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(nextU32() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};
