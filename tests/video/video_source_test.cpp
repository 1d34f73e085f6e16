// Video sources: seeking by milliseconds into a clip, one colour conversion
// shared by all four-channel outputs, reopening, and the open failure.
#include "corvel/directx/exception.h"
#include "corvel/video/video_output.h"
#include "corvel/video/video_source.h"
#include "platform/debug_output.h"
#include "support/occurrences.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using corvel::video::VideoOutput;
using corvel::video::VideoSource;

namespace {

// At 10 frames per second each frame covers 100 ms, so a time t picks frame t / 100; 350 ms is
// frame 3 and 720 ms is frame 7.
constexpr double kClipFps = 10.0;

// Frame i is a flat grey of level 20 + 20 * i.
int greyOfFrame(int i) { return 20 + 20 * i; }

std::string writeClip(const ScratchDir& dir, const std::string& name, int frames, cv::Size size)
{
    const std::string path = dir.path(name);
    // OpenCV's own MJPEG writer stores each frame as a separate JPEG picture, which the
    // damaged-clip helper below relies on.
    cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kClipFps, size);
    // EXPECT rather than ASSERT, because fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(writer.isOpened());
    // Three-channel flat grey frames; frame 7, the last one used here, is level 160.
    for (int i = 0; i < frames; ++i)
        writer.write(cv::Mat(size, CV_8UC3, cv::Scalar::all(greyOfFrame(i))));
    return path;
}

// Keeps what it was given: sizes, channel count, the first pixel and the
// address of the pixels.
class RecordingOutput : public VideoOutput {
public:
    explicit RecordingOutput(int format) : format_(format) {}
    int format() const override { return format_; }
    // firstPixel copies as many bytes as the image has channels from the start of the pixels,
    // which is the top-left pixel.
    void deliver(const unsigned char* pixels, int width, int height, const cv::Mat& image) override
    {
        ++deliveries;
        this->width = width;
        this->height = height;
        channels = image.channels();
        // The address is kept so tests can see whether two outputs got the same buffer.
        this->pixels = pixels;
        firstPixel.assign(pixels, pixels + channels);
    }

    int deliveries = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    const unsigned char* pixels = nullptr;
    std::vector<unsigned char> firstPixel;

private:
    // The format this output asks for: as decoded, or converted to four channels.
    int format_;
};

TEST(VideoSource, SeeksToTheFrameOfTheGivenTime)
{
    ScratchDir dir;
    VideoSource source;
    // Eight frames of 32 by 16, covering 0 to 800 ms.
    source.open(writeClip(dir, "grey.avi", 8, {32, 16}));
    RecordingOutput output(VideoOutput::AS_DECODED);
    source.addOutput(&output);

    struct Case {
        std::int64_t timeMs;
        int frame;
    };
    // Out of order, so that every update must seek (also backwards).
    for (const Case c : {Case{0, 0}, Case{350, 3}, Case{100, 1}, Case{720, 7}, Case{250, 2}}) {
        source.update(c.timeMs);
        ASSERT_EQ(output.channels, 3) << c.timeMs;
        // JPEG compression shifts the grey level slightly, hence the tolerance of 4.
        EXPECT_NEAR(output.firstPixel[0], greyOfFrame(c.frame), 4) << "at " << c.timeMs << " ms";
        EXPECT_EQ(output.width, 32);
        EXPECT_EQ(output.height, 16);
    }
    const int deliveries = output.deliveries;
    // 5000 ms is far past the clip's 800 ms.
    source.update(5000);
    EXPECT_EQ(output.deliveries, deliveries) << "past the end nothing is delivered";
}

TEST(VideoSource, DrawnFramesWithinOneClipFrameDecodeItOnce)
{
    ScratchDir dir;
    VideoSource source;
    source.open(writeClip(dir, "grey.avi", 6, {16, 16}));
    RecordingOutput output(VideoOutput::FOUR_CHANNELS);
    source.addOutput(&output);

    // 60 drawn frames per second over a 10 fps clip: frames 0 to 3, each
    // delivered once, in order.
    std::vector<int> greys;
    // Drawn frames fall at 0, 16, 33 and so on up to 383 ms, 24 in all, spanning clip frames 0 to
    // 3; a delivery is expected only when the clip frame changes.
    for (int drawn = 0; drawn * 1000 / 60 < 400; ++drawn) {
        const int before = output.deliveries;
        source.update(drawn * 1000 / 60);
        if (output.deliveries > before)
            greys.push_back(output.firstPixel[0]);
    }
    ASSERT_EQ(greys.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(greys[static_cast<std::size_t>(i)], greyOfFrame(i), 4) << "frame " << i;
    // Four deliveries to the one four-channel output, with one conversion each.
    EXPECT_EQ(source.conversionCount(), 4);

    // An output added later gets the frame on screen at the next update.
    RecordingOutput late(VideoOutput::AS_DECODED);
    source.addOutput(&late);
    // 399 ms is still frame 3, yet the new output is expected to receive it.
    source.update(399);
    EXPECT_EQ(late.deliveries, 1);
    EXPECT_NEAR(late.firstPixel[0], greyOfFrame(3), 4);
}

TEST(VideoSource, FourChannelOutputsShareOneConversionPerUpdate)
{
    ScratchDir dir;
    VideoSource source;
    source.open(writeClip(dir, "grey.avi", 4, {24, 8}));
    RecordingOutput first(VideoOutput::FOUR_CHANNELS);
    RecordingOutput decoded(VideoOutput::AS_DECODED);
    RecordingOutput second(VideoOutput::FOUR_CHANNELS);

    source.update(0);
    // With no outputs the update decodes and converts nothing.
    EXPECT_EQ(source.conversionCount(), 0) << "without outputs nothing is decoded";

    source.addOutput(&first);
    source.addOutput(&decoded);
    source.addOutput(&second);
    source.update(100);
    source.update(200);

    // Two updates give two conversions, even though two outputs ask for four channels.
    EXPECT_EQ(source.conversionCount(), 2);
    for (const RecordingOutput* output : {&first, &decoded, &second})
        EXPECT_EQ(output->deliveries, 2);
    EXPECT_EQ(first.channels, 4);
    EXPECT_EQ(second.channels, 4);
    EXPECT_EQ(decoded.channels, 3);
    EXPECT_EQ(first.pixels, second.pixels) << "both get the one converted image";
    ASSERT_EQ(first.firstPixel.size(), 4u);
    // The last update was at 200 ms, which is frame 2.
    EXPECT_NEAR(first.firstPixel[0], greyOfFrame(2), 4);
    EXPECT_EQ(first.firstPixel[3], 255) << "opaque alpha";
}

TEST(VideoSource, ReopeningTakesTheNewClipsSize)
{
    ScratchDir dir;
    VideoSource source;
    RecordingOutput output(VideoOutput::FOUR_CHANNELS);
    source.addOutput(&output);
    // The output is added before any clip is open and stays across the reopen.
    source.open(writeClip(dir, "small.avi", 2, {16, 16}));
    source.update(0);
    source.open(writeClip(dir, "wide.avi", 2, {48, 8}));
    source.update(0);
    // After the second open the same output gets the 48 by 8 frame.
    EXPECT_EQ(output.width, 48);
    EXPECT_EQ(output.height, 8);
    EXPECT_EQ(output.channels, 4);
}

// A clip of six frames whose pictures are wiped from the third on (up to
// the index at the end of the file): it opens, frames 0 and 1 decode, no
// later one does.
std::string writeClipWithDamagedFrames(const ScratchDir& dir)
{
    // First written as a normal six-frame clip, then read back as bytes.
    writeClip(dir, "damaged.avi", 6, {16, 16});
    std::string bytes = dir.read("damaged.avi");
    std::vector<std::size_t> pictures; // where each JPEG picture starts (FF D8)
    // Every FF D8 pair is taken as a picture start; the test expects exactly six.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xD8)
            pictures.push_back(i);
    const std::size_t index = bytes.find("idx1");
    EXPECT_EQ(pictures.size(), 6u);
    EXPECT_NE(index, std::string::npos);
    // Bytes are wiped only when the layout is as expected and the index lies after the third
    // picture, so the index survives and the file still opens; otherwise the EXPECTs above report
    // the mismatch.
    if (pictures.size() == 6 && index != std::string::npos && index > pictures[2])
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pictures[2]),
                  bytes.begin() + static_cast<std::ptrdiff_t>(index), '\0');
    dir.write("damaged.avi", bytes);
    return dir.path("damaged.avi");
}

TEST(VideoSource, AFrameThatCannotBeDecodedIsNamedOnceInTheLog)
{
    ScratchDir dir;
    const std::string path = writeClipWithDamagedFrames(dir);
    std::string log;
    const DebugOutputSink previous = setDebugOutputSink([&log](const char* text) { log += text; });
    VideoSource source;
    RecordingOutput output(VideoOutput::AS_DECODED);
    source.addOutput(&output);
    source.open(path);
    // 0 and 100 ms decode frames 0 and 1; 200 is the first damaged frame and is asked for twice;
    // 300 and 400 fail too; 900 is past the end.
    for (const std::int64_t time : {0, 100, 200, 200, 300, 400, 900})
        source.update(time);
    EXPECT_EQ(output.deliveries, 2) << "frames 0 and 1";
    ASSERT_FALSE(output.firstPixel.empty());
    EXPECT_NEAR(output.firstPixel[0], greyOfFrame(1), 4) << "the previous frame stays";
    // Only the first failure after opening is logged, naming the time that was asked for.
    EXPECT_EQ(occurrences(log, "cannot be decoded"), 1) << log;
    EXPECT_NE(log.find("Video \"" + path + "\": the frame at 200 ms cannot be decoded"), std::string::npos) << log;

    // Opened again, the clip's failures are news again; past its end is not
    // a failure.
    source.open(path);
    // Past the end is not a failure, so only 300 is logged.
    source.update(900);
    source.update(300);
    // The sink is restored before the checks, since the lambda holds a reference to the local log.
    setDebugOutputSink(previous);
    EXPECT_EQ(occurrences(log, "cannot be decoded"), 2) << log;
    EXPECT_NE(log.find("Video \"" + path + "\": the frame at 300 ms cannot be decoded"), std::string::npos) << log;
}

TEST(VideoSource, AClipThatCannotBeOpenedThrowsNamingIt)
{
    ScratchDir dir;
    dir.write("broken.avi", "not a video at all");
    // A missing file and a file that is not a video are expected to fail in the same way.
    for (const std::string& name : {dir.path("missing.avi"), dir.path("broken.avi")}) {
        VideoSource source;
        try {
            source.open(name);
            ADD_FAILURE() << "no exception for " << name;
        } catch (const corvel::Exception& error) {
            EXPECT_EQ(std::string(error.what()), "VideoPlayer : Could not open video for capture: \n" + name);
        }
        // After the failed open the source is not open, and an update delivers nothing.
        EXPECT_FALSE(source.isOpen());
        RecordingOutput output(VideoOutput::FOUR_CHANNELS);
        source.addOutput(&output);
        source.update(0);
        EXPECT_EQ(output.deliveries, 0);
    }
}

} // namespace
