// An orthographic off-centre projection set as the device's projection
// transform, optionally zoomed.
#pragma once

namespace corvel::directx {

class OrthoProjection {
public:
    explicit OrthoProjection(bool keepUnzoomed);

    void clearApplied();
    // Projection of the rectangle (left, top) - (right, bottom), depth
    // -100 .. 100, scaled by the zoom unless keepUnzoomed.
    void apply(float left, float top, float right, float bottom);

    bool applied() const { return applied_; }
    float zoom() const { return zoom_; }
    void setZoom(float zoom) { zoom_ = zoom; }

private:
    bool keepUnzoomed_;
    bool applied_ = false;
    float zoom_ = 1.0f;
};

} // namespace corvel::directx
