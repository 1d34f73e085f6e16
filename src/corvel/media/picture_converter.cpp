/*
 * Converts full-range B, G, R, X pixels into a frame of the target format at the same size. The
 * constructor builds the scaler and allocates the one frame. Each convert() then rewrites that
 * frame in place and hands it back.
 */
#include "corvel/media/picture_converter.h"

#include "corvel/media/media_error.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace corvel::media {

PictureConverter::PictureConverter(int width, int height, AVPixelFormat target)
    : width_(width), height_(height), picture_(makeFrame())
{
    scaler_.reset(sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, target,
                                 SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!scaler_)
        throw MediaError("No picture conversion to " + std::string(av_get_pix_fmt_name(target)) + " at " +
                         std::to_string(width) + " x " + std::to_string(height));
    // Full-range RGB in, BT.709 limited-range YUV out.
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709),
                             0, 0, 1 << 16, 1 << 16);
    picture_->format = target;
    picture_->width = width;
    picture_->height = height;
    // Alignment 0 lets the library choose the row padding, so linesize may be larger than the
    // width.
    check(av_frame_get_buffer(picture_.get(), 0), "No memory for a picture");
}

AVFrame* PictureConverter::convert(const unsigned char* bgrx, int pitch)
{
    // The encoder may still hold a reference to the last picture.
    check(av_frame_make_writable(picture_.get()), "No memory for a picture");
    // Packed input uses a single plane; the other entries stay null with stride 0.
    const std::uint8_t* planes[4] = {bgrx, nullptr, nullptr, nullptr};
    const int strides[4] = {pitch, 0, 0, 0};
    sws_scale(scaler_.get(), planes, strides, 0, height_, picture_->data, picture_->linesize);
    return picture_.get();
}

} // namespace corvel::media
