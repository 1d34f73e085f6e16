/*
 * Builds marker test audio: a 44.1 kHz signal that is zero except for a short 2 kHz sine burst
 * every kMarkerSpacingMs, encoded with LAME into a stereo MP3 whose start is overwritten with the
 * encoder's tag frame, plus a helper that makes a unique temporary directory.
 */
#include "test_tone.h"

#include <lame/lame.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<short> markerSignal(int seconds)
{
    const int frames = seconds * kRate;
    std::vector<short> signal(static_cast<std::size_t>(frames), 0);
    // With 250 ms spacing, bursts start every 11025 samples; each lasts 220 samples (5 ms), and a
    // burst that would run past the end is cut short.
    const int spacing = kRate * kMarkerSpacingMs / 1000;
    const int burst = kRate * 5 / 1000;
    for (int start = 0; start < frames; start += spacing)
        for (int i = 0; i < burst && start + i < frames; ++i)
            signal[static_cast<std::size_t>(start + i)]
                = static_cast<short>(24000.0 * std::sin(2.0 * std::numbers::pi * 2000.0 * i / kRate));
    return signal;
}

} // namespace

bool writeMarkerMp3(const std::string& path, int seconds)
{
    std::vector<short> signal = markerSignal(seconds);
    lame_t encoder = lame_init();
    lame_set_in_samplerate(encoder, kRate);
    lame_set_out_samplerate(encoder, kRate);
    lame_set_num_channels(encoder, 2);
    lame_set_brate(encoder, 192);
    lame_set_bWriteVbrTag(encoder, 1);
    if (lame_init_params(encoder) < 0) {
        lame_close(encoder);
        return false;
    }
    // Room for 1.25 bytes per sample plus a fixed reserve for encoding, and 16384 bytes more for
    // what the flush adds.
    std::vector<unsigned char> mp3(signal.size() * 5 / 4 + 7200 + 16384);
    // The same single signal is passed for both the left and the right channel.
    int size = lame_encode_buffer(encoder, signal.data(), signal.data(), static_cast<int>(signal.size()), mp3.data(),
        static_cast<int>(mp3.size()));
    size += lame_encode_flush(encoder, mp3.data() + size, static_cast<int>(mp3.size()) - size);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A size of zero or less means nothing usable was encoded.
    bool written = file != nullptr && size > 0;
    if (written) {
        written = std::fwrite(mp3.data(), 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
        // The tag frame replaces the placeholder the encoder left at the start.
        unsigned char tag[2880];
        // A returned size larger than the buffer means the frame did not fit, and the placeholder
        // is left as written.
        const std::size_t tagSize = lame_get_lametag_frame(encoder, tag, sizeof tag);
        if (tagSize > 0 && tagSize <= sizeof tag) {
            std::fseek(file, 0, SEEK_SET);
            written = written && std::fwrite(tag, 1, tagSize, file) == tagSize;
        }
    }
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    lame_close(encoder);
    return written;
}

std::string makeTemporaryDirectory()
{
    // Mkdtemp rewrites the X's in place, so the pattern must be a writable array; on failure an
    // empty string is returned.
    char pattern[] = "/tmp/tavlin-timeline-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? std::string(made) : std::string();
}
