// Video updates as the pictures scene makes them: one per drawn frame at
// 60 frames per second through a 25 fps clip, into a four-channel output.
// Baseline in the same process: reading the clip's frames in order with
// no seeking, each converted once (what the clip needs at the least).
//
// Run from the stage folder:  bench_video_update
#include "corvel/video/video_output.h"
#include "corvel/video/video_source.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdint>

namespace {

constexpr const char* kClip = "vid/pommi256.avi";
constexpr double kFrameMs = 1000.0 / 60.0;
// The clip is 14 s long; stay inside it.
constexpr double kLoopMs = 13000.0;

class CountingOutput : public corvel::video::VideoOutput {
public:
    int format() const override { return FOUR_CHANNELS; }
    void deliver(const unsigned char* pixels, int, int, const cv::Mat&) override
    {
        benchmark::DoNotOptimize(pixels[0]);
        ++frames;
    }
    std::int64_t frames = 0;
};

void updatesAtSixtyFramesPerSecond(benchmark::State& state)
{
    corvel::video::VideoSource source;
    CountingOutput output;
    source.addOutput(&output);
    source.open(kClip);
    double time = 0.0;
    for (auto _ : state) {
        source.update(static_cast<std::int64_t>(time));
        time += kFrameMs;
        if (time > kLoopMs)
            time = 0.0;
    }
    state.counters["conversions per update"] =
        static_cast<double>(source.conversionCount()) / static_cast<double>(state.iterations());
}
BENCHMARK(updatesAtSixtyFramesPerSecond)->Unit(benchmark::kMicrosecond);

// Baseline: 25 decoded and converted frames per 60 drawn frames.
void sequentialReadingOfTheClip(benchmark::State& state)
{
    cv::VideoCapture capture(kClip, cv::CAP_FFMPEG);
    cv::Mat frame;
    cv::Mat converted;
    double clipTime = 0.0;
    double decodedUpTo = -1.0;
    for (auto _ : state) {
        clipTime += kFrameMs;
        if (clipTime > kLoopMs) {
            clipTime = 0.0;
            decodedUpTo = -1.0;
            capture.set(cv::CAP_PROP_POS_FRAMES, 0);
        }
        const double frameIndex = static_cast<double>(static_cast<int>(clipTime / 40.0));
        if (frameIndex > decodedUpTo) {
            capture.read(frame);
            cv::cvtColor(frame, converted, cv::COLOR_BGR2BGRA);
            decodedUpTo = frameIndex;
        }
        benchmark::DoNotOptimize(converted.data);
    }
}
BENCHMARK(sequentialReadingOfTheClip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
