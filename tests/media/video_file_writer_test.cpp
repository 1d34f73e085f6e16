// Video files written through the media libraries and read back: streams,
// exact frame rates, the soundtrack following the pictures from its start
// time, the index at the front, and nothing under the final name unless
// the file was finished.
#include "corvel/media/audio_decoder.h"
#include "corvel/media/media_error.h"
#include "corvel/media/video_decoder.h"
#include "corvel/media/video_file_writer.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace corvel::media;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

void put(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Stereo 16-bit WAV at 44.1 kHz: silence with a full-scale 2-ms burst of
// noise starting at each of the given frames.
std::string burstsWav(int frames, const std::vector<int>& bursts)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2, 0);
    std::uint32_t noise = 1;
    for (int start : bursts)
        for (int i = start; i < start + 88 && i < frames; ++i) {
            noise = noise * 22695477u + 1u;
            samples[static_cast<std::size_t>(i) * 2] = static_cast<std::int16_t>((noise >> 8) & 0x7FFF) - 16384;
            samples[static_cast<std::size_t>(i) * 2 + 1] = samples[static_cast<std::size_t>(i) * 2];
        }
    std::string bytes = "RIFF";
    put(bytes, static_cast<std::uint32_t>(36 + samples.size() * 2), 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, 2, 2);
    put(bytes, 44100, 4);
    put(bytes, 44100 * 4, 4);
    put(bytes, 4, 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, static_cast<std::uint32_t>(samples.size() * 2), 4);
    for (std::int16_t sample : samples)
        put(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// Picture k: a grey level of 40 + 8 k on the left half, its complement on
// the right (B, G, R, X).
std::vector<unsigned char> picture(int k)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto level = static_cast<unsigned char>(x < kWidth / 2 ? 40 + 8 * k : 215 - 8 * k);
            unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            p[0] = p[1] = p[2] = level;
        }
    return pixels;
}

VideoFileSettings settingsFor(const std::string& path, AVRational rate)
{
    VideoFileSettings settings;
    settings.path = path;
    settings.video.width = kWidth;
    settings.video.height = kHeight;
    settings.video.frameRate = rate;
    settings.video.threads = 1;
    return settings;
}

// Byte offset of a top-level box of an MP4 file, or -1.
long boxOffset(const std::string& bytes, const char* type)
{
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
                                   static_cast<unsigned char>(bytes[at + 3]);
        if (bytes.compare(at + 4, 4, type) == 0)
            return static_cast<long>(at);
        if (size < 8)
            return -1;
        at += size;
    }
    return -1;
}

TEST(VideoFileWriter, PicturesAndTheirSoundtrackComeBackInTimeAtAnExactRate)
{
    ScratchDir dir;
    // Bursts at 1.0 s and 1.5 s into the music; the sound starts at 1 s.
    dir.write("music.wav", burstsWav(44100 * 3, {44100, 66150}));
    VideoFileSettings settings = settingsFor(dir.path("out.mp4"), AVRational {30000, 1001});
    settings.musicPath = dir.path("music.wav");
    settings.musicStartMs = 1000;
    {
        VideoFileWriter writer(settings);
        for (int k = 0; k < 20; ++k) {
            const std::vector<unsigned char> pixels = picture(k);
            writer.writePicture(pixels.data(), kWidth * 4);
        }
        EXPECT_TRUE(std::filesystem::exists(dir.path("out.mp4.part")));
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.mp4")));
        writer.finish();
        EXPECT_EQ(writer.pictures(), 20);
        EXPECT_NEAR(writer.seconds(), 20.0 * 1001.0 / 30000.0, 1e-9);
        EXPECT_TRUE(writer.soundComplete());
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path("out.mp4")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.mp4.part")));
    const std::string bytes = dir.read("out.mp4");
    ASSERT_GE(boxOffset(bytes, "moov"), 0);
    EXPECT_LT(boxOffset(bytes, "moov"), boxOffset(bytes, "mdat")) << "the index is not at the front";

    VideoDecoder video(dir.path("out.mp4"));
    EXPECT_EQ(std::string(avcodec_get_name(video.stream()->codecpar->codec_id)), "h264");
    EXPECT_EQ(video.stream()->codecpar->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(video.frameRate().num, 30000);
    EXPECT_EQ(video.frameRate().den, 1001);
    EXPECT_EQ(video.width(), kWidth);
    EXPECT_EQ(video.height(), kHeight);
    std::vector<unsigned char> bgra;
    double seconds = 0.0;
    int count = 0;
    while (video.next(bgra, seconds)) {
        EXPECT_NEAR(seconds, count * 1001.0 / 30000.0, 1e-3) << "picture " << count;
        // Left and right halves keep their levels (quality-based coding).
        EXPECT_NEAR(bgra[(24 * kWidth + 8) * 4 + 1], 40 + 8 * count, 3) << "picture " << count;
        EXPECT_NEAR(bgra[(24 * kWidth + 56) * 4 + 1], 215 - 8 * count, 3) << "picture " << count;
        ++count;
    }
    EXPECT_EQ(count, 20);

    const DecodedAudio sound = decodeAudioFile(dir.path("out.mp4"));
    EXPECT_EQ(sound.sampleRate, 44100);
    EXPECT_NEAR(sound.seconds(), 20.0 * 1001.0 / 30000.0, 1.0 / 30.0);
    // The bursts at 1.0 and 1.5 s of the music are at 0 and 0.5 s of the
    // file: the encoder's priming is not heard.
    auto onsetAfter = [&](double seconds) {
        auto frame = static_cast<std::size_t>(seconds * 44100.0);
        while (frame < static_cast<std::size_t>(sound.frames()) && std::fabs(sound.samples[frame * 2]) < 0.1f)
            ++frame;
        return static_cast<double>(frame) / 44100.0;
    };
    EXPECT_NEAR(onsetAfter(0.0), 0.0, 0.001);
    EXPECT_NEAR(onsetAfter(0.1), 0.5, 0.001);
}

TEST(VideoFileWriter, MissingFoldersEncodersAndMusicAreNamedAndLeaveNoFile)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        VideoFileSettings settings;
        const char* mention;
    };
    VideoFileSettings noFolder = settingsFor(dir.path("no_such_folder/out.mp4"), AVRational {30, 1});
    VideoFileSettings noEncoder = settingsFor(dir.path("a.mp4"), AVRational {30, 1});
    noEncoder.video.codec = "no_such_encoder";
    VideoFileSettings noMusic = settingsFor(dir.path("b.mp4"), AVRational {30, 1});
    noMusic.musicPath = dir.path("missing.mp3");
    const Case cases[] = {
        {"a missing folder", noFolder, "no_such_folder/out.mp4"},
        {"a missing encoder", noEncoder, "no_such_encoder"},
        {"missing music", noMusic, "missing.mp3"},
    };
    for (const Case& c : cases) {
        try {
            VideoFileWriter writer(c.settings);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const MediaError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mention), std::string::npos) << c.name << ": " << error.what();
        }
    }
    EXPECT_TRUE(dir.list().empty()) << dir.list().front();

    // A file given up before it is finished leaves nothing behind either.
    {
        VideoFileWriter writer(settingsFor(dir.path("given_up.mp4"), AVRational {25, 1}));
        const std::vector<unsigned char> pixels = picture(0);
        writer.writePicture(pixels.data(), kWidth * 4);
    }
    EXPECT_TRUE(dir.list().empty()) << dir.list().front();
}

} // namespace
