/*
 * Runs the program from start to end: configuration and size checks, window and Direct3D device,
 * two status frames, then building and starting the demo and running the loop. Configuration
 * errors, and exceptions while the demo is built or run, become a message box and exit code 1.
 * Shutdown runs after both a normal and a failed demo run.
 */
#include "app/win_main.h"

#include "app/command_line.h"
#include "app/config.h"
#include "app/debug_log.h"
#include "app/main_loop.h"
#include "app/messages.h"
#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "app/shell_state.h"
#include "app/status_lines.h"
#include "app/window_proc.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/exception.h"
#include "demo/demo_main.h"
#include "demo/offline_step.h"
#include "platform/kernel_services.h"
#include "platform/window_system.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Stays open from start-up to shutdown.
std::unique_ptr<Serializer::DocumentFileReader> g_configReader;

void readConfiguration(const std::string& fileName)
{
    auto reader = std::make_unique<Serializer::DocumentFileReader>(fileName);
    Config::instance().read(reader.get());
    // The reader is stored only after Config has read it, so a throw leaves g_configReader empty;
    // once stored it stays open until shutdown.
    g_configReader = std::move(reader);
}

// The largest width or height a window and back buffer may be given.
constexpr int kMaxRequestedSide = 16384;

// A size no display can have ends the run before anything is made for it.
void checkRequestedSize(const std::string& fileName)
{
    const Config& config = Config::instance();
    for (const char* key : {"force_res_x", "force_res_y"}) {
        if (config.getInt(key) > kMaxRequestedSide)
            throw std::runtime_error("\"" + fileName + "\": " + key + " is " + config.getString(key) +
                                     ", larger than the largest size, " + std::to_string(kMaxRequestedSide) + ".");
    }
}

// A size of 0 (key absent or not a number) would make an empty window and
// back buffer: the desktop's size is taken instead.
void takeRequestedSize()
{
    const Config& config = Config::instance();
    g_fullscreen = !config.isTrue("windowed");
    g_requestedWidth = config.getInt("force_res_x");
    g_requestedHeight = config.getInt("force_res_y");
    // Both sides must be positive to skip the desktop query; for 1280 x 0 the width stays 1280 and
    // only the height comes from the desktop.
    if (g_requestedWidth > 0 && g_requestedHeight > 0)
        return;
    // Direct3D is made here only to read the adapter's current display mode; WinMain makes it
    // again later.
    startVideo();
    corvel::directx::createDirect3D();
    UINT desktopWidth = 0;
    UINT desktopHeight = 0;
    corvel::directx::desktopSize(&desktopWidth, &desktopHeight);
    if (g_requestedWidth <= 0)
        g_requestedWidth = static_cast<std::int32_t>(desktopWidth);
    if (g_requestedHeight <= 0)
        g_requestedHeight = static_cast<std::int32_t>(desktopHeight);
    debugLog("No usable force_res_x / force_res_y: using %i x %i\n", g_requestedWidth, g_requestedHeight);
}

void presentBlackFrame()
{
    corvel::directx::beginFrame();
    // Flag 0 clears the colour target only; depth and stencil are untouched.
    corvel::directx::clearTarget(0, 0);
    corvel::directx::presentFrame();
}

void showStartupStatus()
{
    statusMessage("Quorla");
    char size[64];
    std::snprintf(size, sizeof size, "%i x %i", g_requestedWidth, g_requestedHeight);
    statusMessage(size);
}

int resolutionScale()
{
    const int scale = Config::instance().getInt("resScale");
    // An absent or non-numeric resScale reads as 0 and becomes 1; other values, negative ones too,
    // pass unchanged.
    return scale == 0 ? 1 : scale;
}

bool offlineRun()
{
    return Config::instance().isTrue("offline");
}

void takeOfflineSettings(DemoMain& demo)
{
    demo.setOffline(offlineRun());
    if (!offlineRun())
        return;
    g_offlineStep = Config::instance().getInt("offlineStep");
    if (g_offlineStep <= 0)
        std::fprintf(stderr, "Warning: offlineStep is %s: the clock stands still and the run does not end by itself "
                             "(Escape ends it).\n", Config::instance().getString("offlineStep").c_str());
}

// Ends the loop after a given number of frames (environment variable
// TAVLIN_FRAME_LIMIT): for automated runs of the program.
class FrameLimit : public FrameSource {
public:
    FrameLimit(FrameSource& inner, long frames) : inner_(inner), left_(frames) {}
    // inner_.frame runs first, and the count drops only when it returns true; with a limit of 3
    // the third call returns false and ends the loop.
    bool frame(bool advance) override { return inner_.frame(advance) && --left_ > 0; }
    std::int64_t demoTime() override { return inner_.demoTime(); }

private:
    FrameSource& inner_;
    long left_;
};

void runLoop()
{
    const char* limit = std::getenv("TAVLIN_FRAME_LIMIT");
    // An unparsable, zero or negative value gives no limit.
    const long frames = limit ? std::strtol(limit, nullptr, 10) : 0;
    if (frames > 0) {
        FrameLimit limited(demoFrameSource(), frames);
        runMainLoop(limited);
    } else {
        runMainLoop(demoFrameSource());
    }
}

void shutdown(std::unique_ptr<DemoMain>& demo)
{
    // g_demo is cleared before the demo is destroyed, so it never points at a destroyed object.
    g_demo = nullptr;
    demo.reset();
    destroyPointerRegistry();
    corvel::directx::releaseDevice();
    CoUninitialize();
    g_configReader.reset();
}

} // namespace

std::string describeError(const std::exception& error)
{
    // Only a serializer error that names a file gets the "Cannot read" form; any other error, or
    // one with an empty file name, shows what().
    if (const auto* serializerError = dynamic_cast<const Serializer::Exception*>(&error)) {
        if (!serializerError->fileName().empty())
            return "Cannot read \"" + serializerError->fileName() + "\": " + serializerError->message();
    }
    return error.what();
}

int reportError(const std::exception& error)
{
    showMessage("Tavlin", describeError(error).c_str());
    return 1;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    CoInitialize(nullptr);
    try {
        readConfiguration(configFileName(commandLine));
        checkRequestedSize(configFileName(commandLine));
    } catch (const std::exception& error) {
        // COM was initialised above, and shutdown is not reached on this path, so it is released
        // here.
        CoUninitialize();
        return reportError(error);
    }
    takeRequestedSize();

    if (!registerWindowClass(instance) || !createWindow(instance)) {
        showMessage("Tavlin", "The window could not be created (TAVLIN_LOG=1 shows why).");
        g_configReader.reset();
        return kFatalExitCode;
    }
    // createDirect3D releases any interface made by takeRequestedSize and makes a new one.
    corvel::directx::createDirect3D();
    ShowWindow(g_hwnd, SW_SHOWDEFAULT);
    UpdateWindow(g_hwnd);
    // The adapter's current mode supplies the back-buffer format; only width and height are
    // replaced by the requested size.
    D3DDISPLAYMODE mode = corvel::directx::currentDisplayMode();
    mode.Width = static_cast<UINT>(g_requestedWidth);
    mode.Height = static_cast<UINT>(g_requestedHeight);
    if (corvel::directx::initDevice(g_hwnd, mode, g_fullscreen) < 0)
        std::exit(-1);
    presentBlackFrame();
    showStartupStatus();
    createPointerRegistry();

    std::unique_ptr<DemoMain> demo;
    int result = 0;
    try {
        demo = std::make_unique<DemoMain>(resolutionScale(), offlineRun());
        demo->setPointerSampler(&sampledPointer);
        g_demo = demo.get();
        takeOfflineSettings(*demo);
        ShowWindow(g_hwnd, SW_SHOWNORMAL);
        SetForegroundWindow(g_hwnd);
        demo->start();
        if (!g_quit)
            runLoop();
    } catch (const std::exception& error) {
        result = reportError(error);
    }
    shutdown(demo);
    // A fatal error reported during the run turns an otherwise successful result into
    // kFatalExitCode, even when a later quit ended the loop.
    if (result == 0 && fatalErrorReported())
        result = kFatalExitCode;
    return result;
}
