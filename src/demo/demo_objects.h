// Process-wide pointers to objects the demo object owns, for the parts and
// tools that need them. The demo sets them when it builds the objects and
// clears them when it destroys them; null means "not there". The
// parameter file's pointer is in demo/paint_parameters.h.
#pragma once

class PaintCanvas;
class StrokePainter;

namespace corvel::directx {
class DxShader;
class RenderTarget;
class VornTexture;
} // namespace corvel::directx

// The paint canvas and the bombs' canvas.
inline PaintCanvas* g_paintCanvas = nullptr;
inline PaintCanvas* g_bombsCanvas = nullptr;
inline StrokePainter* g_strokePainter = nullptr;
// The brush "data\\brush3b.tga".
inline corvel::directx::VornTexture* g_brushTexture = nullptr;
// The 16-cell history strip the parts render into.
inline corvel::directx::RenderTarget* g_historyStrip = nullptr;
// The frame pipeline's effect "fx//shader01.fx".
inline corvel::directx::DxShader* g_currentEffect = nullptr;
// F1's hold: "END" and the veil are ignored while it is set.
inline bool* g_holdEnd = nullptr;
