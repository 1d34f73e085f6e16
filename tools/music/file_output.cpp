/*
 * Builds WAV bytes in memory and writes byte vectors to disk through a temporary file.
 * putLittleEndian appends the low byte first, and wavBytes uses it for every header field and
 * sample, so its output goes to writeFileAtomically like any other byte vector.
 */
#include "file_output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace music {
namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code error;
    // Folders are created only when the path names one; a bare file name goes into the current
    // directory.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    if (error) throw std::runtime_error(path + ": cannot create its folder: " + error.message());
    // The temporary file sits beside the target with .tmp appended; a leftover one is truncated by
    // the open below.
    const fs::path temporary = fs::path(path + ".tmp");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error(temporary.string() + ": cannot open for writing");
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        // flush makes write errors show in the stream state before the check, and a partial
        // temporary file is removed so it does not linger.
        if (!file) {
            file.close();
            fs::remove(temporary, error);
            throw std::runtime_error(temporary.string() + ": write failed (disk full?)");
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed; a failed rename
    // also deletes the temporary file.
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error(path + ": cannot replace: " + error.message());
    }
}

std::vector<std::uint8_t> wavBytes(const StereoBuffer& audio, std::size_t from, std::size_t to) {
    // Clamping keeps from <= to <= frames: asking for 100 to 50 of an 80-frame buffer gives to 80
    // and from 80, so 0 frames and a bare 44-byte header.
    to = std::min(to, audio.frames());
    from = std::min(from, to);
    const auto frames = static_cast<std::uint32_t>(to - from);
    const std::uint32_t dataBytes = frames * 4;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows its own field: the remaining 36 header bytes plus the
    // data.
    putLittleEndian(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);                 // PCM
    putLittleEndian(out, 2, 2);                 // channels
    putLittleEndian(out, kSampleRate, 4);
    putLittleEndian(out, kSampleRate * 4, 4);   // bytes per second
    putLittleEndian(out, 4, 2);                 // bytes per frame
    putLittleEndian(out, 16, 2);                // bits
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(out, dataBytes, 4);
    // Samples are clamped and scaled by 32767, so the range is symmetric. Narrowing through int16
    // to uint16 keeps the two's complement bits: -1.0 becomes -32767, written as bytes 0x01, 0x80.
    auto quantise = [](float s) {
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    };
    // Frames are interleaved, left sample then right.
    for (std::size_t i = from; i < to; ++i) {
        putLittleEndian(out, quantise(audio.left[i]), 2);
        putLittleEndian(out, quantise(audio.right[i]), 2);
    }
    return out;
}

}  // namespace music
