/*
 * Turns a finished stereo float mix into a constant-bit-rate MP3 byte stream with LAME. One
 * encoder handle is configured from Mp3Settings and fed the audio in chunks of up to 8192 frames.
 * Each chunk's output is appended to the stream, and a final flush adds the samples LAME still
 * holds. A failure at init, configuration, encoding or flushing throws EncodeError, and the
 * unique_ptr's deleter closes the handle on every exit, whether thrown or returned.
 */
#include "mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <string>

namespace music {
namespace {

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

std::vector<std::uint8_t> encodeMp3(const StereoBuffer& audio, const Mp3Settings& settings) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) throw EncodeError("LAME could not be initialised");
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), settings.bitrateKbps);
    lame_set_quality(lame.get(), settings.quality);
    // No Xing/LAME info frame: every decoder then plays the same timeline,
    // with the encoder delay at the front that the mix was shifted to meet.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw EncodeError("LAME rejected the settings (" + std::to_string(settings.bitrateKbps) + " kbit/s)");

    constexpr int kChunk = 8192;
    // LAME's worst case for a chunk: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> chunk(static_cast<std::size_t>(kChunk * 5 / 4 + 7200));
    std::vector<std::uint8_t> stream;
    // kbit/s × 125 is bytes per second, so 10 s of 44.1 kHz audio at 256 kbit/s reserves 441000 ×
    // 256 × 125 / 44100 = 320000 bytes plus 8192 of slack; multiplying before dividing avoids
    // integer truncation.
    stream.reserve(audio.frames() * static_cast<std::size_t>(settings.bitrateKbps) * 125 / kSampleRate + 8192);
    for (std::size_t at = 0; at < audio.frames(); at += kChunk) {
        int count = static_cast<int>(std::min<std::size_t>(kChunk, audio.frames() - at));
        int written = lame_encode_buffer_ieee_float(lame.get(), audio.left.data() + at, audio.right.data() + at, count,
                                                    chunk.data(), static_cast<int>(chunk.size()));
        if (written < 0) throw EncodeError("LAME failed while encoding (code " + std::to_string(written) + ")");
        // written can be 0 while LAME is still buffering input, and then nothing is appended.
        stream.insert(stream.end(), chunk.begin(), chunk.begin() + written);
    }
    int written = lame_encode_flush(lame.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (written < 0) throw EncodeError("LAME failed while flushing (code " + std::to_string(written) + ")");
    stream.insert(stream.end(), chunk.begin(), chunk.begin() + written);
    return stream;
}

}  // namespace music
