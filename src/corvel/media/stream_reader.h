// One stream of a media file, opened for decoding: the file, the best
// stream of the asked type and its decoder. Frames come out in order.
#pragma once

#include "corvel/media/av_handles.h"

#include <cstdint>
#include <string>

namespace corvel::media {

class StreamReader {
public:
    // Opens the file (either separator) and its best stream of the type.
    // MediaError, naming the file, when the file cannot be opened or read,
    // holds no such stream or no decoder for it.
    StreamReader(const std::string& path, AVMediaType type);
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // The next decoded frame into `frame` (its old content is dropped);
    // false at the end of the stream. Packets the decoder refuses as
    // damaged are skipped and counted; a read error throws MediaError.
    bool next(AVFrame* frame);

    const std::string& path() const { return path_; }
    AVFormatContext* format() const { return format_.get(); }
    AVStream* stream() const { return stream_; }
    AVCodecContext* decoder() const { return decoder_.get(); }
    // Duration of the stream (or else of the file) in ms; -1 when unknown.
    std::int64_t durationMs() const;
    std::int64_t damagedPackets() const { return damagedPackets_; }

private:
    [[noreturn]] void fail(const std::string& what, int code) const;
    bool sendNextPacket();

    std::string path_;
    InputFormatPtr format_;
    AVStream* stream_ = nullptr;
    CodecContextPtr decoder_;
    PacketPtr packet_;
    bool flushed_ = false;
    std::int64_t damagedPackets_ = 0;
};

} // namespace corvel::media
