// The authoring tool for strokes: while a scene runs, each mouse drag (or,
// with "force_mouse_button", each movement) becomes a stroke on the scene's
// canvas, drawn live with the scene's brush; F8 saves every stroke captured
// since start as "strokes.xml", the form the stroke player replays.
#pragma once

#include "paint/capture_controls.h"
#include "platform/d3dx9_math.h"

#include <cstdint>
#include <memory>

class PaintCanvas;
namespace corvel::directx {
class VornTexture;
}

class StrokeCapturer : public CaptureControls {
public:
    // Reads "force_mouse_button", listens to the pointer and becomes the
    // capturer the window's keys reach.
    StrokeCapturer();
    ~StrokeCapturer() override;
    StrokeCapturer(const StrokeCapturer&) = delete;
    StrokeCapturer& operator=(const StrokeCapturer&) = delete;

    void setCanvas(PaintCanvas* canvas);
    void setBrushTexture(corvel::directx::VornTexture* brushTexture);

    // One pointer sample per frame; true on the frame a stroke is finished.
    bool update(std::int64_t timeMs, const D3DXMATRIX& view, float sizeParam);
    // Every stroke captured since start, replacing "strokes.xml".
    void saveStrokes() override;

    int capturedCount() const;
    bool moving() const;

    class StrokeCapturerImp;

private:
    std::unique_ptr<StrokeCapturerImp> imp;
};
