// A texture that shows the frames of a video source: each delivered frame is
// copied into a 256 x 256 staging texture and filtered from there into the
// four levels of the displayed texture, which binds like any other texture.
#pragma once

#include "corvel/directx/vorn_texture.h"
#include "corvel/video/video_output.h"

#include <memory>

namespace corvel::video {

class VideoTexture : public VideoOutput, public directx::VornTexture {
public:
    static constexpr int kSize = 256;
    static constexpr int kLevels = 4;

    // Empty until create().
    VideoTexture();
    ~VideoTexture() override;

    // Creates the staging and the displayed texture on the device, black;
    // must run before the first frame is delivered.
    void create();

    int format() const override { return FOUR_CHANNELS; }
    // Four bytes per pixel, rows of width x 4 bytes, top row first. The
    // frame is not scaled: it fills the upper left of the staging texture,
    // cut at 256 pixels in both directions; the rest keeps earlier content.
    void deliver(const unsigned char* pixels, int width, int height, const cv::Mat& image) override;

    IDirect3DTexture9* stagingTexture() const;

private:
    // The frame into the staging texture (null: black), then into every
    // level of the displayed texture.
    void copyRows(const unsigned char* pixels, int width, int height);

    struct Staging;
    std::unique_ptr<Staging> staging_;
};

// The demo's video texture; set by its owner, null otherwise.
inline VideoTexture* g_videoTexture = nullptr;

} // namespace corvel::video
