// The audio of a media file (MP3, WAV, AAC in MP4, ...) as interleaved
// 32-bit float samples at a chosen rate and channel count, read in order
// from the start. Used to measure the music and to put it into videos.
#pragma once

#include "corvel/media/av_handles.h"
#include "corvel/media/stream_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvel::media {

class AudioDecoder {
public:
    // `sampleRate` 0 keeps the file's own rate; `channels` is 1 or 2
    // (other layouts are mixed down or up). MediaError naming the file when
    // it cannot be opened or holds no decodable audio.
    explicit AudioDecoder(const std::string& path, int sampleRate = 0, int channels = 2);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The file's own rate and the container's length in ms (-1 unknown).
    int sourceRate() const;
    std::int64_t durationMs() const { return reader_.durationMs(); }
    const std::string& path() const { return reader_.path(); }

    // Up to `frames` frames (a frame holds one sample per channel) into
    // `out`; fewer only at the end of the audio, 0 after it.
    std::size_t read(float* out, std::size_t frames);
    // Drops up to `frames` frames from the front of what is left; returns
    // how many were dropped.
    std::size_t skip(std::size_t frames);

private:
    bool decodeMore();
    std::size_t take(float* out, std::size_t frames);

    StreamReader reader_;
    int sampleRate_;
    int channels_;
    ResamplePtr resampler_;
    FramePtr frame_;
    std::vector<float> pending_;
    std::size_t pendingStart_ = 0;
    bool ended_ = false;
};

// A whole file decoded, for checks and measurements.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    std::int64_t frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};
DecodedAudio decodeAudioFile(const std::string& path, int sampleRate = 0, int channels = 2);

} // namespace corvel::media
