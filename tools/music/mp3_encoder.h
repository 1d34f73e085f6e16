// MP3 encoding of the finished mix with LAME: constant bit rate, joint
// stereo, no tags, the same bytes for the same input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "audio_buffer.h"

namespace music {

class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Mp3Settings {
    int bitrateKbps = 256;
    int quality = 5;  // LAME's algorithm quality, 0 best .. 9 fastest
};

// Samples by which a decoder's output lags the encoder's input for a file
// without an encoder-delay tag: LAME's encoder delay plus the 529-sample
// delay of the decoder's synthesis filter bank.
inline constexpr int kMp3DecodedDelay = 576 + 529;

// Encodes 44.1 kHz stereo to an MP3 stream. Samples outside [-1, 1] are clipped by the encoder.
std::vector<std::uint8_t> encodeMp3(const StereoBuffer& audio, const Mp3Settings& settings);

}  // namespace music
