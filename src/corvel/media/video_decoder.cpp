/*
 * Wraps a StreamReader for video and turns each decoded frame into packed B, G, R, A bytes with a
 * presentation time in seconds. next() reuses one frame and one scaler across calls. The scaler is
 * built again only when a frame's size or pixel format differs from the last one.
 */
#include "corvel/media/video_decoder.h"

#include "corvel/media/media_error.h"

namespace corvel::media {

VideoDecoder::VideoDecoder(const std::string& path) : reader_(path, AVMEDIA_TYPE_VIDEO), frame_(makeFrame())
{
    if (width() <= 0 || height() <= 0)
        throw MediaError("Cannot read \"" + reader_.path() + "\": its video has no picture size");
}

int VideoDecoder::width() const
{
    return reader_.decoder()->width;
}

int VideoDecoder::height() const
{
    return reader_.decoder()->height;
}

AVRational VideoDecoder::frameRate() const
{
    const AVRational rate = reader_.stream()->avg_frame_rate;
    // An unknown avg_frame_rate is used only if r_frame_rate is returned instead, and r_frame_rate
    // may itself be {0, 1}.
    return rate.num > 0 && rate.den > 0 ? rate : reader_.stream()->r_frame_rate;
}

std::int64_t VideoDecoder::statedFrameCount() const
{
    return reader_.stream()->nb_frames;
}

bool VideoDecoder::next(std::vector<unsigned char>& bgra, double& seconds)
{
    if (!reader_.next(frame_.get()))
        return false;
    const int w = frame_->width;
    const int h = frame_->height;
    // release() hands the old context to sws_getCachedContext, which reuses it when the parameters
    // match, or else frees it and returns a new one.
    scaler_.reset(sws_getCachedContext(scaler_.release(), w, h, static_cast<AVPixelFormat>(frame_->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                       nullptr, nullptr, nullptr));
    if (!scaler_)
        throw MediaError("Cannot read \"" + reader_.path() + "\": no conversion from its pixel format");
    // The matrix and range the file states (BT.601 when it says nothing).
    const int matrix = frame_->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int fullRange = frame_->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // Output range 1 is full range, so the B, G, R values span 0 to 255.
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(matrix), fullRange, sws_getCoefficients(SWS_CS_DEFAULT),
                             1, 0, 1 << 16, 1 << 16);
    bgra.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint8_t* planes[4] = {bgra.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, h, planes, strides);

    const AVStream* stream = reader_.stream();
    std::int64_t timestamp = frame_->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = 0;
    if (stream->start_time != AV_NOPTS_VALUE)
        timestamp -= stream->start_time;
    // Example: timestamp 3003 with start time 0 and time base 1/30000 gives 0.1001 seconds. A
    // frame without a timestamp counts as time 0 before the start is subtracted.
    seconds = static_cast<double>(timestamp) * av_q2d(stream->time_base);
    av_frame_unref(frame_.get());
    return true;
}

} // namespace corvel::media
