// A video file made of pictures handed in one by one at a fixed frame
// rate, with a soundtrack taken from a music file: H.264 and AAC in MP4 by
// default. The sound starts at a given time into the music and follows the
// pictures exactly: after picture k it runs to (k + 1) / rate seconds.
#pragma once

#include "corvel/media/encoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvel::media {

struct VideoFileSettings {
    std::string path;
    VideoEncoderSettings video;
    AudioEncoderSettings audio;
    // Empty: a file without sound.
    std::string musicPath;
    // Where in the music the sound starts, in ms.
    std::int64_t musicStartMs = 0;
};

class VideoFileWriter {
public:
    // Opens the encoders, the music and the file (under its temporary
    // name). MediaError naming what is wrong: the file or its folder, the
    // music file, an encoder that is missing or refuses the settings.
    explicit VideoFileWriter(const VideoFileSettings& settings);
    // Without finish() the temporary file is removed.
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    // The next picture: B, G, R, X pixels of the settings' size, top row
    // first, `pitch` bytes a row. Allocates nothing once running.
    void writePicture(const unsigned char* bgrx, int pitch);
    // The encoders' last packets, the sound to the end of the last picture,
    // the index; then the file gets its final name.
    void finish();

    std::int64_t pictures() const;
    // Length of the pictures written, in seconds.
    double seconds() const;
    // False when the music ran out before the pictures did.
    bool soundComplete() const;
    const std::string& path() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace corvel::media
