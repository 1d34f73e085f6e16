// A look at the show at chosen moments without playing it from the start:
// the show is built offline (40 ms per frame), skipped to the start of a
// schedule entry, rendered frame by frame from there, and the frames at
// the given times are saved as PNG files. Everything but the history of
// earlier entries is as in a full run (a part's canvases, simulation and
// camera start with its entry).
//
// Run from the stage folder:
//   bench_show_frames ENTRY SECONDS... [--size WxH] [--out FOLDER] [--display N]
// e.g. bench_show_frames 2 42 50 60 72 (the bombing, entry 2 from 40 s);
// --display 1 shows the blur target (the scene before it is painted), 2 the
// paint target, as Tab does.
#include "corvel/directx/display_device.h"
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "demo/timing_controls.h"
#include "platform/d3dx9_tex.h"
#include "platform/window_record.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace corvel::directx;

namespace {

void savePng(const std::string& file)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
        return;
    if (SUCCEEDED(D3DXSaveSurfaceToFileA(file.c_str(), D3DXIFF_PNG, surface, nullptr, nullptr)))
        std::printf("saved %s\n", file.c_str());
    surface->Release();
}

int usage()
{
    std::fprintf(stderr, "usage: bench_show_frames ENTRY SECONDS... [--size WxH] [--out FOLDER] [--display N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    if (argc < 3)
        return usage();
    const int entry = std::atoi(argv[1]);
    std::vector<double> moments;
    unsigned width = 1024;
    unsigned height = 768;
    std::string folder = "show_frames";
    int display = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%ux%u", &width, &height) != 2)
                return usage();
        } else if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
            display = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else {
            moments.push_back(std::atof(argv[i]));
        }
    }
    if (moments.empty())
        return usage();
    std::sort(moments.begin(), moments.end());

    WindowRecord window;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return 1;
    }
    window.sdl = SDL_CreateWindow("frames", 0, 0, static_cast<int>(width), static_cast<int>(height),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    createDirect3D();
    if (window.sdl == nullptr || FAILED(initDevice(&window, {width, height, 60, D3DFMT_X8R8G8B8}, false))) {
        std::fprintf(stderr, "no OpenGL 3.3 device\n");
        return 1;
    }
    std::filesystem::create_directories(folder);
    int result = 0;
    try {
        DemoMain demo(1, true);
        demo.start();
        demo.displayMode() = display;
        if (entry > 0)
            skipPart(entry);
        const DemoClock& clock = demo.implementation().clock;
        std::size_t next = 0;
        while (next < moments.size()) {
            if (!demo.frame(true))
                break;
            const double seconds = static_cast<double>(clock.time) / 1000.0;
            while (next < moments.size() && seconds + 1e-9 >= moments[next]) {
                char name[64];
                std::snprintf(name, sizeof name, "frame_%06.2fs.png", moments[next]);
                savePng(folder + "/" + name);
                ++next;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        result = 1;
    }
    releaseDevice();
    SDL_DestroyWindow(window.sdl);
    SDL_Quit();
    return result;
}
