/*
 * Both devices work through the process-wide display device: the constructors call createDirect3D
 * and then an init function, device() asks getDevice() each time instead of keeping a pointer, and
 * the destructors call releaseDevice. HeadlessGlDevice first starts SDL video and the OpenGL
 * library once per process, then opens a hidden window whose record the device is initialised on.
 * On any failure it records a reason and returns early, leaving ok_ false. The readback helpers
 * lock a surface read-only, copy it row by row into a packed vector, and return an empty vector
 * when any lookup or lock fails.
 */
#include "support/graphics_device.h"

#include "corvel/directx/display_device.h"
#include "platform/window_record.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavlin::test {

RecordOnlyDevice::RecordOnlyDevice(UINT width, UINT height)
{
    corvel::directx::createDirect3D();
    corvel::directx::initRecordOnlyDevice({width, height, 60, D3DFMT_X8R8G8B8});
    log_ = std::make_unique<D3DCallLog>(corvel::directx::getDevice());
}

RecordOnlyDevice::~RecordOnlyDevice()
{
    // The log is destroyed first because it was built on the device that releaseDevice tears down.
    log_.reset();
    corvel::directx::releaseDevice();
}

IDirect3DDevice9* RecordOnlyDevice::device() const
{
    return corvel::directx::getDevice();
}

// Owns the SDL window through the record handed to initDevice, and destroys it only if
// SDL_CreateWindow succeeded.
struct HeadlessGlDevice::Window {
    WindowRecord record;

    ~Window()
    {
        if (record.sdl)
            SDL_DestroyWindow(record.sdl);
    }
};

namespace {

// SDL video and the OpenGL library stay loaded for the whole test program:
// unloading them between tests would leave their allocations in unloaded
// modules, where the leak checker can no longer tell whose they are.
bool startVideoOnce(std::string& reason)
{
    // A function-local static is initialised exactly once, so only the first caller tries to start
    // video. Its message, empty on success, is cached, and every later device gets the same
    // failure without a retry.
    static const std::string failure = [] {
        if (!std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("SDL video: ") + SDL_GetError();
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            return std::string("OpenGL library: ") + SDL_GetError();
        return std::string();
    }();
    reason = failure;
    return failure.empty();
}

} // namespace

// window_ is allocated before anything can fail, so the destructor can always reset it. Every
// early return leaves ok_ false and reason_ filled in.
HeadlessGlDevice::HeadlessGlDevice(UINT width, UINT height) : window_(std::make_unique<Window>())
{
    if (!startVideoOnce(reason_))
        return;
    window_->record.sdl = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           static_cast<int>(width), static_cast<int>(height),
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_->record.sdl) {
        reason_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    corvel::directx::createDirect3D();
    ok_ = SUCCEEDED(corvel::directx::initDevice(&window_->record, {width, height, 60, D3DFMT_X8R8G8B8}, false));
    if (!ok_)
        reason_ = "no OpenGL 3.3 core device";
}

HeadlessGlDevice::~HeadlessGlDevice()
{
    // The device is released before the window it was initialised on is destroyed.
    corvel::directx::releaseDevice();
    window_.reset();
}

IDirect3DDevice9* HeadlessGlDevice::device() const
{
    return corvel::directx::getDevice();
}

namespace {

// Assumes 4 bytes per pixel and copies Width*4 bytes from rows Pitch apart, which drops any row
// padding. For example, width 60 with pitch 256 copies 240 bytes per row and skips 16.
std::vector<std::uint32_t> lockAndRead(IDirect3DSurface9* surface)
{
    std::vector<std::uint32_t> pixels;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (!surface || FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return pixels;
    pixels.resize(std::size_t{desc.Width} * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(pixels.data() + std::size_t{y} * desc.Width,
                    static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch, desc.Width * 4);
    // Reached only after a successful lock; the early return above never unlocks.
    surface->UnlockRect();
    return pixels;
}

} // namespace

std::vector<std::uint32_t> readPixels(IDirect3DSurface9* surface)
{
    return lockAndRead(surface);
}

std::vector<std::uint32_t> readPixels(IDirect3DTexture9* texture, UINT level)
{
    // GetSurfaceLevel adds a reference to the surface, which is released once the pixels are
    // copied.
    IDirect3DSurface9* surface = nullptr;
    if (!texture || FAILED(texture->GetSurfaceLevel(level, &surface)))
        return {};
    std::vector<std::uint32_t> pixels = lockAndRead(surface);
    surface->Release();
    return pixels;
}

std::vector<std::uint32_t> readBackBuffer(IDirect3DDevice9* device)
{
    IDirect3DSurface9* surface = nullptr;
    // Back buffer 0 of swap chain 0, released after reading like the texture level above.
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
        return {};
    std::vector<std::uint32_t> pixels = lockAndRead(surface);
    surface->Release();
    return pixels;
}

// Returns silently if the level's description or the writable lock (flags 0) fails. Rows are
// addressed through Pitch, so padding bytes are left as they were.
void fillTexture(IDirect3DTexture9* texture, UINT level, std::uint32_t color)
{
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->GetLevelDesc(level, &desc)) || FAILED(texture->LockRect(level, &locked, nullptr, 0)))
        return;
    for (UINT y = 0; y < desc.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x)
            row[x] = color;
    }
    texture->UnlockRect(level);
}

bool colorsNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // All four bytes are compared, alpha included. For example, 0xFF102030 and 0xFF112233 differ
    // by 3 in the lowest byte, so they fail at the default tolerance of 2.
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

std::string hexColor(std::uint32_t color)
{
    char text[16];
    // Eight uppercase hex digits after 0x, always 10 characters plus the terminator, which fits
    // the 16-byte buffer.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color));
    return text;
}

} // namespace tavlin::test
