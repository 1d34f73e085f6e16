// A receiver of decoded video frames: says which pixel form it wants and
// takes one frame per update of its video source.
#pragma once

#include <opencv2/core/mat.hpp>

namespace corvel::video {

class VideoOutput {
public:
    // Pixel forms an output can ask for.
    enum Format : int {
        // The decoded frame as it is (three bytes per pixel, B, G, R).
        AS_DECODED = 0,
        // Four bytes per pixel, B, G, R, A (alpha 255).
        FOUR_CHANNELS = 2,
    };

    virtual ~VideoOutput() = default;
    virtual int format() const = 0;
    // One frame: the first pixel row (rows follow without gaps), the size in
    // pixels and the image the pixels belong to. Valid during the call only.
    virtual void deliver(const unsigned char* pixels, int width, int height, const cv::Mat& image) = 0;
};

} // namespace corvel::video
