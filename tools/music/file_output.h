// Writing the generator's outputs: whole files replaced atomically, and WAV
// snippets for listening while working on the score.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_buffer.h"

namespace music {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`; creates missing parent folders. Throws std::runtime_error naming
// the file on failure.
void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// 16-bit PCM WAV of the frames [from, to) of the audio.
std::vector<std::uint8_t> wavBytes(const StereoBuffer& audio, std::size_t from, std::size_t to);

}  // namespace music
