// A media file being written: streams of encoded packets in one container
// (MP4 by default, its index moved to the front when finished so that it
// plays while it downloads). The file is written under a temporary name
// beside the final one and renamed when finished: the final name never
// holds half a file.
#pragma once

#include "corvel/media/av_handles.h"

#include <cstdint>
#include <string>

namespace corvel::media {

class Encoder;

class MediaFileWriter {
public:
    // Creates the temporary file at once. MediaError naming the file when
    // its folder is missing or not writable.
    explicit MediaFileWriter(const std::string& path, const std::string& format = "mp4");
    // Without finish(): the temporary file is removed.
    ~MediaFileWriter();
    MediaFileWriter(const MediaFileWriter&) = delete;
    MediaFileWriter& operator=(const MediaFileWriter&) = delete;

    // A stream for the encoder's packets (before start); its index.
    int addStream(const Encoder& encoder);
    // Writes the container's header.
    void start();
    // A packet of the stream, its times in the encoder's time base; packets
    // of the streams are interleaved by time. The packet is emptied.
    void write(AVPacket* packet, int stream, AVRational encoderTimeBase);
    // Ends the file (index, front placement) and renames it to its final
    // name. MediaError when it cannot be written.
    void finish();

    const std::string& path() const { return path_; }
    const std::string& temporaryPath() const { return temporaryPath_; }
    bool finished() const { return finished_; }

private:
    [[noreturn]] void fail(const std::string& what, int code) const;

    std::string path_;
    std::string temporaryPath_;
    OutputFormatPtr context_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace corvel::media
