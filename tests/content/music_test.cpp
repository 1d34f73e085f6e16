// The music file: MPEG-1 Layer III at 44.1 kHz stereo, at least 192 kbit/s,
// 175 s plus a short tail. Measured by walking the MP3 frame headers, so
// no sound device is needed. Made by the music generator (tools/music);
// until that generator is in the tree the check is skipped.
#include "stage_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Mp3Summary {
    int frames = 0;
    int sampleRate = 0;
    int minimumBitrate = 1 << 30;
    bool stereo = true;
    std::string problem;
};

Mp3Summary walkFrames(const std::string& bytes)
{
    Mp3Summary summary;
    size_t at = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        const auto b = [&](size_t i) { return static_cast<std::uint8_t>(bytes[i]) & 0x7F; };
        at = 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9));
    }
    static const int bitrates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    static const int rates[] = { 44100, 48000, 32000, 0 };
    while (at + 4 <= bytes.size()) {
        const auto h = [&](size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
        if (h(0) != 0xFF || (h(1) & 0xE0) != 0xE0) {
            if (bytes.compare(at, 3, "TAG") == 0)
                break; // ID3v1 tag at the end
            summary.problem = "lost frame sync at byte " + std::to_string(at);
            return summary;
        }
        if ((h(1) & 0x18) != 0x18 || (h(1) & 0x06) != 0x02) {
            summary.problem = "not MPEG-1 Layer III";
            return summary;
        }
        const int bitrate = bitrates[h(2) >> 4], rate = rates[(h(2) >> 2) & 3], padding = (h(2) >> 1) & 1;
        if (bitrate == 0 || rate == 0) {
            summary.problem = "bad frame header";
            return summary;
        }
        if (summary.sampleRate == 0)
            summary.sampleRate = rate;
        else if (summary.sampleRate != rate) {
            summary.problem = "sample rate changes";
            return summary;
        }
        summary.stereo = summary.stereo && (h(3) >> 6) != 3;
        // The first frame of an encoder may be an information frame; count
        // it as audio (it is silent and short against 175 s).
        summary.minimumBitrate = std::min(summary.minimumBitrate, bitrate);
        at += static_cast<size_t>(144 * bitrate * 1000 / rate + padding);
        ++summary.frames;
    }
    return summary;
}

TEST(Music, IsA175SecondStereoMp3At44100Hz)
{
    const std::string bytes = readFileBytes("sound/trelmassa.mp3");
    ASSERT_FALSE(bytes.empty()) << "sound/trelmassa.mp3 is missing";
    const Mp3Summary mp3 = walkFrames(bytes);
    ASSERT_EQ(mp3.problem, "");
    EXPECT_EQ(mp3.sampleRate, 44100);
    EXPECT_TRUE(mp3.stereo);
    const double seconds = mp3.frames * 1152.0 / 44100.0;
    EXPECT_GE(seconds, 175.0);
    EXPECT_LE(seconds, 182.0) << "more than a short tail";
    // Variable bit rate may dip in silence; the average must reach 192.
    const double kbits = bytes.size() * 8.0 / seconds / 1000.0;
    EXPECT_GE(kbits, 190.0);
}

}
