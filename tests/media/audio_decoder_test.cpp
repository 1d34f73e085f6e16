// Music and other audio read through the media libraries: sample-exact
// positions, rates and channel counts as asked, the staged music on the
// show's timeline, and files that are missing or not audio named in the
// error.
#include "corvel/media/audio_decoder.h"
#include "corvel/media/media_error.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace corvel::media;

namespace {

void put(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-bit PCM WAV file of the samples (interleaved).
std::string wavFile(const std::vector<std::int16_t>& samples, int channels, int rate)
{
    std::string bytes = "RIFF";
    put(bytes, static_cast<std::uint32_t>(36 + samples.size() * 2), 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, static_cast<std::uint32_t>(channels), 2);
    put(bytes, static_cast<std::uint32_t>(rate), 4);
    put(bytes, static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, static_cast<std::uint32_t>(samples.size() * 2), 4);
    for (std::int16_t sample : samples)
        put(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// One second of silence at 44.1 kHz stereo with a click on the left at
// frame 30000 and on the right at frame 30001.
std::vector<std::int16_t> clickSamples()
{
    std::vector<std::int16_t> samples(44100 * 2, 0);
    samples[30000 * 2] = 16384;
    samples[30001 * 2 + 1] = -16384;
    return samples;
}

std::size_t loudestFrame(const std::vector<float>& samples, int channels, int channel)
{
    std::size_t best = 0;
    for (std::size_t i = 0; i * channels < samples.size(); ++i)
        if (std::fabs(samples[i * channels + channel]) > std::fabs(samples[best * channels + channel]))
            best = i;
    return best;
}

TEST(AudioDecoder, SamplesComeOutWhereTheyAreInTheFile)
{
    ScratchDir dir;
    dir.write("clicks.wav", wavFile(clickSamples(), 2, 44100));
    const DecodedAudio audio = decodeAudioFile(dir.path("clicks.wav"));
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 2);
    ASSERT_EQ(audio.frames(), 44100);
    EXPECT_FLOAT_EQ(audio.samples[30000 * 2], 0.5f);
    EXPECT_FLOAT_EQ(audio.samples[30001 * 2 + 1], -0.5f);
    EXPECT_EQ(loudestFrame(audio.samples, 2, 0), 30000u);
    EXPECT_EQ(loudestFrame(audio.samples, 2, 1), 30001u);

    // Skipping is exact to the frame, and reading in odd pieces loses none.
    AudioDecoder decoder(dir.path("clicks.wav"));
    EXPECT_EQ(decoder.skip(29999), 29999u);
    std::vector<float> piece(3 * 2);
    ASSERT_EQ(decoder.read(piece.data(), 3), 3u);
    EXPECT_FLOAT_EQ(piece[1 * 2], 0.5f);
    EXPECT_FLOAT_EQ(piece[2 * 2 + 1], -0.5f);
    std::size_t rest = 0;
    std::vector<float> block(777 * 2);
    for (std::size_t got; (got = decoder.read(block.data(), 777)) > 0;)
        rest += got;
    EXPECT_EQ(rest, 44100u - 30002u);
    EXPECT_EQ(decoder.read(block.data(), 777), 0u);
}

TEST(AudioDecoder, RatesAndChannelCountsAreConvertedAsAsked)
{
    ScratchDir dir;
    dir.write("clicks.wav", wavFile(clickSamples(), 2, 44100));
    std::vector<std::int16_t> mono(22050, 0);
    mono[11025] = 20000;
    dir.write("mono.wav", wavFile(mono, 1, 22050));

    const DecodedAudio resampled = decodeAudioFile(dir.path("clicks.wav"), 48000, 1);
    EXPECT_EQ(resampled.sampleRate, 48000);
    EXPECT_EQ(resampled.channels, 1);
    EXPECT_NEAR(static_cast<double>(resampled.frames()), 48000.0, 2.0);
    // 30000 / 44100 s is frame 32653 at 48 kHz.
    EXPECT_NEAR(static_cast<double>(loudestFrame(resampled.samples, 1, 0)), 32653.0, 2.0);

    const DecodedAudio upmixed = decodeAudioFile(dir.path("mono.wav"));
    EXPECT_EQ(upmixed.sampleRate, 22050);
    ASSERT_EQ(upmixed.channels, 2);
    EXPECT_EQ(upmixed.frames(), 22050);
    EXPECT_EQ(loudestFrame(upmixed.samples, 2, 0), 11025u);
    EXPECT_EQ(loudestFrame(upmixed.samples, 2, 1), 11025u);
}

TEST(AudioDecoder, FilesThatAreMissingOrNotAudioAreNamedInTheError)
{
    ScratchDir dir;
    dir.write("empty.mp3", "");
    dir.write("text.mp3", "<config><windowed>true</windowed></config>\n");
    std::string noise;
    for (std::uint32_t state = 1; noise.size() < 4096;) {
        state = state * 22695477u + 1u;
        noise += static_cast<char>(state >> 16);
    }
    dir.write("noise.mp3", noise);
    std::string header = wavFile(clickSamples(), 2, 44100).substr(0, 30);
    dir.write("cut.wav", header);
    for (const char* name : {"missing.mp3", "empty.mp3", "text.mp3", "noise.mp3", "cut.wav"}) {
        try {
            AudioDecoder decoder(dir.path(name));
            // Some damage only shows while decoding; it must end cleanly.
            std::vector<float> block(4096 * 2);
            std::size_t total = 0;
            for (std::size_t got; (got = decoder.read(block.data(), 4096)) > 0;)
                total += got;
            EXPECT_LT(total, 44100u) << name;
        } catch (const MediaError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(AudioDecoder(dir.path("missing.mp3")), MediaError);
    EXPECT_THROW(AudioDecoder(dir.path("text.mp3")), MediaError);
}

// The staged music as the video files get it: its length, and the strikes
// that open sections on the show's timeline (no decoder delay in front).
TEST(AudioDecoder, TheStagedMusicLinesUpWithTheShow)
{
    const DecodedAudio music = decodeAudioFile("sound//trelmassa.mp3");
    ASSERT_EQ(music.sampleRate, 44100);
    ASSERT_EQ(music.channels, 2);
    EXPECT_GT(music.seconds(), 175.0);
    EXPECT_LT(music.seconds(), 176.0);
    auto envelopeAt = [&](std::int64_t ms) {
        float peak = 0.0f;
        for (std::int64_t i = ms * 441 / 10 * 2; i < (ms + 1) * 441 / 10 * 2; ++i)
            peak = std::max(peak, std::fabs(music.samples[static_cast<std::size_t>(i)]));
        return peak;
    };
    for (double section : {40.0, 74.0, 126.7}) {
        const auto at = static_cast<std::int64_t>(std::llround(section * 1000.0));
        float strike = 0.0f;
        for (std::int64_t ms = at; ms < at + 50; ++ms)
            strike = std::max(strike, envelopeAt(ms));
        std::int64_t onset = at - 150;
        while (onset < at + 50 && envelopeAt(onset) < 0.5f * strike)
            ++onset;
        EXPECT_NEAR(static_cast<double>(onset) / 1000.0, section, 0.010) << "the strike of " << section << " s";
    }
}

} // namespace
