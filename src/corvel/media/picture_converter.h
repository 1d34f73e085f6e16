// Turns B, G, R, X pixels (a read-back frame) into the encoder's picture
// form (yuv420p, BT.709, limited range) of the same size.
#pragma once

#include "corvel/media/av_handles.h"

namespace corvel::media {

class PictureConverter {
public:
    // MediaError when the libraries have no such conversion.
    PictureConverter(int width, int height, AVPixelFormat target = AV_PIX_FMT_YUV420P);
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Converts the pixels (top row first, `pitch` bytes a row) into
    // picture(), which stays valid until the next call. Allocates nothing.
    AVFrame* convert(const unsigned char* bgrx, int pitch);
    AVFrame* picture() const { return picture_.get(); }

private:
    int width_;
    int height_;
    ScalePtr scaler_;
    FramePtr picture_;
};

} // namespace corvel::media
