// An encoder of the media libraries, opened with its settings: frames go
// in, packets come out (send, then receive until it wants more input).
#pragma once

#include "corvel/media/av_handles.h"

#include <string>

namespace corvel::media {

struct VideoEncoderSettings {
    int width = 0;
    int height = 0;
    AVRational frameRate {60, 1};
    // H.264 through libx264 at a constant quality (CRF: lower is better,
    // 18 looks like the source), in yuv420p, BT.709, limited range.
    std::string codec = "libx264";
    int quality = 18;
    std::string preset = "veryfast";
    // Worker threads of the encoder; 0 lets it choose.
    int threads = 0;
};

struct AudioEncoderSettings {
    int sampleRate = 44100;
    int channels = 2;
    std::string codec = "aac";
    int bitRate = 192000;
};

class Encoder {
public:
    // MediaError naming the codec when it is missing or refuses the
    // settings. `globalHeader`: the container wants the codec's headers
    // out of band (MP4 does).
    Encoder(const VideoEncoderSettings& settings, bool globalHeader);
    Encoder(const AudioEncoderSettings& settings, bool globalHeader);
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    AVCodecContext* context() const { return context_.get(); }
    // Samples per audio frame the encoder takes (0: any number).
    int frameSize() const { return context_->frame_size; }

    // One frame in; null means the end (the encoder then gives out what it
    // holds). Its pts counts in context()->time_base.
    void send(const AVFrame* frame);
    // The next finished packet into `packet`; false when the encoder needs
    // more input or has given everything after the end.
    bool receive(AVPacket* packet);

private:
    const AVCodec* find(const std::string& name, AVMediaType type);
    void open(const AVCodec* codec, AVDictionary** options);

    std::string name_;
    CodecContextPtr context_;
};

} // namespace corvel::media
