// The pictures of a media file's video stream, in order from the start, as
// B, G, R, A pixels (alpha 255) with their presentation times.
#pragma once

#include "corvel/media/av_handles.h"
#include "corvel/media/stream_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvel::media {

class VideoDecoder {
public:
    // MediaError naming the file when it cannot be opened or holds no
    // decodable video.
    explicit VideoDecoder(const std::string& path);
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    // Frames per second as the file states it ({0, 1} when it does not).
    AVRational frameRate() const;
    // Frame count stated by the container (0 when it does not say).
    std::int64_t statedFrameCount() const;
    std::int64_t durationMs() const { return reader_.durationMs(); }
    const std::string& path() const { return reader_.path(); }
    // The stream as the file has it (codec, pixel format, time base...).
    const AVStream* stream() const { return reader_.stream(); }

    // The next picture: `bgra` gets width * height * 4 bytes (top row
    // first), `seconds` its presentation time from the stream's start.
    // False after the last picture.
    bool next(std::vector<unsigned char>& bgra, double& seconds);

private:
    StreamReader reader_;
    FramePtr frame_;
    ScalePtr scaler_;
};

} // namespace corvel::media
