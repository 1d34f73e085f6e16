// What growing the ground leaves behind: the brush every ground stroke is
// painted with, kept by the demo for the whole run (the canvas's strokes
// point at its texture).
#pragma once

#include "corvel/directx/vorn_texture.h"

#include <cstdint>
#include <memory>

class PaintCanvas;

inline constexpr const char* kGroundBrushFile = "data\\brush4.tga";

struct BrushSet {
    PaintCanvas* canvas = nullptr;
    std::int32_t randomState = 1;
    corvel::directx::VornTexture brushTexture;
};

// Loads the brush and grows the ground into the canvas: 540 field strokes and
// 27 centre-line strokes, the same on every run.
std::unique_ptr<BrushSet> generateGround(PaintCanvas* canvas);
