// The staged music file as the program will play it: its MP3 frames, and the
// audio SDL_mixer decodes from it (length, loudness, peak and the section
// changes on the show's timeline).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "music/loudness.h"

namespace music {
namespace {

// Relative path, so the tests must run from a directory holding the staged sound folder.
const char* const kMusicFile = "sound/trelmassa.mp3";

// A file that cannot be opened yields an empty vector, which the first test reports as missing
// from the stage.
std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Fields hold the raw header bit codes rather than decoded values; length is the whole frame in
// bytes, header included.
struct FrameHeader {
    int version = 0;  // 3: MPEG-1
    int layer = 0;    // 1: Layer III
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channelMode = 0;  // 3: mono
    std::size_t length = 0;
};

// The bitrate and rate tables are the MPEG-1 ones whatever the version bits say. Index 0 (free
// format) and 15 of the bitrate table, and rate code 3, map to 0 and are rejected. At 192 kbps and
// 44100 Hz the length is 144 × 192000 / 44100 = 626, or 627 with padding.
bool parseHeader(const std::vector<std::uint8_t>& bytes, std::size_t at, FrameHeader& header) {
    static const int bitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    if (at + 4 > bytes.size() || bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) return false;
    header.version = (bytes[at + 1] >> 3) & 3;
    header.layer = (bytes[at + 1] >> 1) & 3;
    header.bitrateKbps = bitrates[bytes[at + 2] >> 4];
    header.sampleRate = rates[(bytes[at + 2] >> 2) & 3];
    header.channelMode = bytes[at + 3] >> 6;
    int padding = (bytes[at + 2] >> 1) & 1;
    if (header.bitrateKbps == 0 || header.sampleRate == 0) return false;
    header.length = static_cast<std::size_t>(144 * header.bitrateKbps * 1000 / header.sampleRate + padding);
    return true;
}

TEST(MusicFile, IsConstantBitRateStereoMp3At44100Hz) {
    const std::vector<std::uint8_t> bytes = readFile(kMusicFile);
    ASSERT_FALSE(bytes.empty()) << kMusicFile << " is missing from the stage";
    std::size_t at = 0, frames = 0;
    FrameHeader first, header;
    ASSERT_TRUE(parseHeader(bytes, 0, first)) << "the file does not start with an MP3 frame";
    // Walks frame by frame from byte 0, so any tag or stray byte between or after frames fails the
    // parse.
    while (at < bytes.size()) {
        ASSERT_TRUE(parseHeader(bytes, at, header)) << "broken frame at byte " << at;
        ASSERT_EQ(header.bitrateKbps, first.bitrateKbps) << "bit rate changes at frame " << frames;
        at += header.length;
        ++frames;
    }
    // A last frame cut short still parses from its four header bytes, so the walk overshoots and
    // this check catches it.
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(first.version, 3);
    EXPECT_EQ(first.layer, 1);
    EXPECT_EQ(first.sampleRate, 44100);
    EXPECT_GE(first.bitrateKbps, 192);
    EXPECT_NE(first.channelMode, 3);
    // Each MPEG-1 Layer III frame carries 1152 samples; 6700 frames give 175.01 s.
    const double seconds = static_cast<double>(frames) * 1152.0 / 44100.0;
    EXPECT_GT(seconds, 175.0);
    EXPECT_LT(seconds, 176.0);
}

// The whole file decoded by SDL_mixer, as float stereo at 44.1 kHz.
class DecodedMusic : public ::testing::Test {
protected:
    // Decodes once for the whole suite. A failed ASSERT here returns early with audio_ still null,
    // which SetUp then reports in every test.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // The chunk is converted to the opened format, which is why abuf can be read below as
        // interleaved 32-bit float stereo.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024), 0) << Mix_GetError();
        Mix_Chunk* chunk = Mix_LoadWAV(kMusicFile);
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        // Eight bytes per stereo frame.
        const std::size_t frames = chunk->alen / (2 * sizeof(float));
        audio_ = new StereoBuffer(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            audio_->left[i] = samples[2 * i];
            audio_->right[i] = samples[2 * i + 1];
        }
        Mix_FreeChunk(chunk);
        // Only the copied samples are kept, so the mixer and SDL are shut down straight away.
        Mix_CloseAudio();
        SDL_Quit();
    }
    static void TearDownTestSuite() {
        delete audio_;
        audio_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(audio_, nullptr); }

    static double seconds(std::size_t frames) { return static_cast<double>(frames) / kSampleRate; }

    // Largest magnitude of either channel over each millisecond.
    static float envelopeAt(std::size_t millisecond) {
        float peak = 0.0f;
        // Integer division makes the windows abut: millisecond 1 covers samples 44 to 87. Windows
        // past the end give 0.
        const std::size_t first = millisecond * kSampleRate / 1000, last = (millisecond + 1) * kSampleRate / 1000;
        for (std::size_t i = first; i < last && i < audio_->frames(); ++i)
            peak = std::max({peak, std::fabs(audio_->left[i]), std::fabs(audio_->right[i])});
        return peak;
    }

    static StereoBuffer* audio_;
};

StereoBuffer* DecodedMusic::audio_ = nullptr;

TEST_F(DecodedMusic, LastsTheShowPlusAShortSilentTail) {
    EXPECT_GT(seconds(audio_->frames()), 175.0);
    EXPECT_LT(seconds(audio_->frames()), 176.0);
    double energy = 0.0;
    for (std::size_t i = 175 * kSampleRate; i < audio_->frames(); ++i)
        energy += audio_->left[i] * audio_->left[i] + audio_->right[i] * audio_->right[i];
    // Averaged over both channels; -60 dB means an RMS under 0.001, and 1e-12 keeps the logarithm
    // finite on exact silence.
    double rms = std::sqrt(energy / static_cast<double>(2 * (audio_->frames() - 175 * kSampleRate)));
    EXPECT_LT(20.0 * std::log10(rms + 1e-12), -60.0) << "the music goes on after 175 s";
}

TEST_F(DecodedMusic, IsMasteredToItsLoudnessUnderTheCeiling) {
    EXPECT_NEAR(integratedLoudness(*audio_), -14.0, 0.5);
    EXPECT_LT(truePeakDb(*audio_), -1.0);
}

TEST_F(DecodedMusic, SectionChangesStrikeOnTheirTimes) {
    // Sections that open with a strike after a moment of quiet.
    for (double section : {40.0, 74.0, 126.7, 161.7}) {
        // For 40.0 s, at is 40000; the quiet window then spans 39850 to 39969 ms and the strike
        // window 40000 to 40049 ms.
        const auto at = static_cast<std::size_t>(std::llround(section * 1000.0));
        float strike = 0.0f;
        for (std::size_t ms = at; ms < at + 50; ++ms) strike = std::max(strike, envelopeAt(ms));
        float before = 0.0f;
        for (std::size_t ms = at - 150; ms < at - 30; ++ms) before = std::max(before, envelopeAt(ms));
        EXPECT_LT(before, 0.5f * strike) << "no quiet before the strike at " << section << " s";
        // Finds the first millisecond reaching half the strike's peak. If none does, onset stops
        // at at + 50, 50 ms late, and the check below fails.
        std::size_t onset = at - 150;
        while (onset < at + 50 && envelopeAt(onset) < 0.5f * strike) ++onset;
        EXPECT_NEAR(static_cast<double>(onset) / 1000.0, section, 0.020) << "the strike of " << section << " s";
    }
}

}  // namespace
}  // namespace music
