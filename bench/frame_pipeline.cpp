// The show's opening rendered headless at 1024 x 768 in offline mode, as
// the run command would: milliseconds per frame split by pass (the part
// into the strip, "Blur" with the mip copies, "LodBlur", "Paint" and the
// veil, present, the offline dump), each also as a multiple of an empty
// frame (clear and present) measured in the same process; then the CPU
// time per frame outside the device, on a device that only records calls.
// Frames at 0, 10, 20 and 26.2 s are saved as PNG files for a look. The
// CPU measure runs twice, the second time with a caption and a number
// painted on every frame, and prints what they add.
// The parts of the schedule that are not built draw nothing.
//
// Run from the stage folder:  bench_frame_pipeline [frames] [png folder]
// (defaults: 660 frames of 40 ms, the opening to 26.4 s; "bench_frames").
#include "corvel/directx/display_device.h"
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "platform/d3dx9_tex.h"
#include "platform/window_record.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

using namespace corvel::directx;

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
// Segments of a frame: from its start to the first mark, then from each
// mark to the next (the end mark closes the frame).
constexpr int kSegmentCount = static_cast<int>(FramePass::end) + 1;
const char* const kSegmentNames[kSegmentCount] = {"clock, cues, physics", "scene into the strip", "Blur + mips",
                                                  "LodBlur", "Paint + veil", "present + dump"};

int segmentAfter(FramePass pass)
{
    return static_cast<int>(pass) + 1;
}

double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Wall time between pass marks, the device drained at each mark.
struct PassClock {
    std::array<double, kSegmentCount> total {};
    double last = 0.0;
    int current = 0;
    bool drain = true;
    // CPU time of the frame up to the present (the dump excluded).
    double cpuStart = 0.0;
    double cpuTotal = 0.0;

    void frameStart()
    {
        current = 0;
        cpuStart = threadCpuMs();
        last = wallMs();
    }
    void mark(FramePass pass)
    {
        if (drain)
            glFinish();
        const double now = wallMs();
        if (current < kSegmentCount)
            total[static_cast<std::size_t>(current)] += now - last;
        if (pass == FramePass::present)
            cpuTotal += threadCpuMs() - cpuStart;
        last = now;
        current = segmentAfter(pass);
    }
};

PassClock g_passClock;

void observePass(FramePass pass)
{
    g_passClock.mark(pass);
}

struct Moment {
    std::int64_t time;
    const char* name;
    bool saved;
};

void savePng(const std::string& folder, const char* name)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
        return;
    const std::string file = folder + "/" + name;
    if (SUCCEEDED(D3DXSaveSurfaceToFileA(file.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr)))
        std::printf("saved %s\n", file.c_str());
    surface->Release();
}

// An empty frame: clear and present, the device drained.
double emptyFrameMs(int frames)
{
    const double start = wallMs();
    for (int i = 0; i < frames; ++i) {
        beginFrame();
        clearTarget(0xFF000000u, -1);
        presentFrame();
        glFinish();
    }
    return (wallMs() - start) / frames;
}

int renderOpening(int frames, const std::string& folder)
{
    WindowRecord window;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return 1;
    }
    window.sdl = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    createDirect3D();
    if (window.sdl == nullptr || FAILED(initDevice(&window, {kWidth, kHeight, 60, D3DFMT_X8R8G8B8}, false))) {
        std::fprintf(stderr, "no OpenGL 3.3 device\n");
        return 1;
    }
    std::filesystem::create_directories(folder);
    const double empty = emptyFrameMs(20);
    Moment moments[] = {{0, "opening_00.0s.png", false}, {10000, "opening_10.0s.png", false},
                        {20000, "opening_20.0s.png", false}, {26200, "opening_26.2s.png", false}};
    double wall = 0.0;
    int rendered = 0;
    g_passClock = PassClock {};
    {
        DemoMain demo(1, true);
        demo.setPassObserver(observePass);
        demo.start();
        const DemoClock& clock = demo.implementation().clock;
        const double start = wallMs();
        for (int i = 0; i < frames; ++i) {
            g_passClock.frameStart();
            const bool running = demo.frame(true);
            ++rendered;
            for (Moment& moment : moments)
                if (!moment.saved && clock.time >= moment.time) {
                    savePng(folder, moment.name);
                    moment.saved = true;
                }
            if (!running)
                break;
        }
        wall = wallMs() - start;
    }
    std::printf("\nopening at %u x %u, %d offline frames, %.1f ms per frame (%.1f fps)\n", kWidth, kHeight, rendered,
                wall / rendered, 1000.0 * rendered / wall);
    std::printf("empty frame (clear + present): %.2f ms\n", empty);
    std::printf("%-22s %10s %10s\n", "part of the frame", "ms/frame", "x empty");
    for (int p = 0; p < kSegmentCount; ++p) {
        const double ms = g_passClock.total[static_cast<std::size_t>(p)] / rendered;
        std::printf("%-22s %10.2f %10.2f\n", kSegmentNames[p], ms, ms / empty);
    }
    std::printf("CPU of the frame thread up to the present (device work included): %.2f ms\n",
                g_passClock.cpuTotal / rendered);
    releaseDevice();
    SDL_DestroyWindow(window.sdl);
    return 0;
}

// Words painted on every frame for the CPU measure: a 20-character caption
// (two screens with the same caption, switched every frame so that it never
// washes out) and a 6-digit number.
constexpr const char* kBenchScreens = "bench_screens.xml";

void paintWordsEveryFrame(DemoMain::DemoMainImp& imp)
{
    if (FILE* file = std::fopen(kBenchScreens, "wb")) {
        std::fputs("<screens><screen>PAINTED TWENTY WORDS</screen><screen>PAINTED TWENTY WORDS</screen></screens>",
                   file);
        std::fclose(file);
    }
    imp.staticScreens.captions.load(kBenchScreens);
    std::remove(kBenchScreens);
    imp.words->numbers.advance(true, 123456, 10.0);
}

// The same frames on a device that records and draws nothing: what the
// demo costs on the CPU outside the device; with `words`, also a caption and
// a number on every frame. The CPU time per frame.
double measureCpu(int frames, bool words)
{
    createDirect3D();
    initRecordOnlyDevice({kWidth, kHeight, 60, D3DFMT_X8R8G8B8});
    g_passClock = PassClock {};
    g_passClock.drain = false;
    int rendered = 0;
    {
        DemoMain demo(1, true);
        demo.setPassObserver(observePass);
        demo.start();
        DemoMain::DemoMainImp& imp = demo.implementation();
        if (words)
            paintWordsEveryFrame(imp);
        for (int i = 0; i < frames; ++i) {
            if (words)
                imp.staticScreens.screenIndex = i % 2;
            g_passClock.frameStart();
            const bool running = demo.frame(true);
            ++rendered;
            if (!running)
                break;
        }
    }
    const double perFrame = g_passClock.cpuTotal / rendered;
    std::printf("CPU per frame outside the device (record-only device, dump excluded)%s: %.3f ms over %d frames\n",
                words ? ", caption and number on every frame" : "", perFrame, rendered);
    releaseDevice();
    return perFrame;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 660;
    const std::string folder = argc > 2 ? argv[2] : "bench_frames";
    // The CPU measure first: the drawn run's offline frames are the ones
    // left in frames/ and frames2/.
    const double plain = measureCpu(frames, false);
    const double withWords = measureCpu(frames, true);
    std::printf("a 20-character caption and a 6-digit number add %.3f ms of CPU per frame (%.2f x the frame)\n",
                withWords - plain, (withWords - plain) / plain);
    const int result = renderOpening(frames, folder);
    SDL_Quit();
    return result;
}
