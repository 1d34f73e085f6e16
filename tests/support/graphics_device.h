// Devices for tests of anything that draws.
//
// RecordOnlyDevice: the process-wide display device (getDevice()) created
// without any OpenGL context, with a call log attached; for tests that
// assert on the calls made.
//
// HeadlessGlDevice: the display device on a hidden window of SDL's
// offscreen video driver, drawing with OpenGL (llvmpipe without a GPU);
// for tests that read pixels back. ok() is false (and reason() says why)
// when no OpenGL 3.3 context can be had; such tests should GTEST_SKIP.
//
// Both release the device when destroyed. Only one may exist at a time.
#pragma once

#include "platform/d3d9.h"
#include "platform/d3d9_call_log.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavlin::test {

class RecordOnlyDevice {
public:
    explicit RecordOnlyDevice(UINT width = 64, UINT height = 64);
    ~RecordOnlyDevice();
    RecordOnlyDevice(const RecordOnlyDevice&) = delete;
    RecordOnlyDevice& operator=(const RecordOnlyDevice&) = delete;

    IDirect3DDevice9* device() const;
    // Attached after the device was prepared (creation calls are not in it).
    D3DCallLog& log() { return *log_; }

private:
    std::unique_ptr<D3DCallLog> log_;
};

class HeadlessGlDevice {
public:
    explicit HeadlessGlDevice(UINT width = 64, UINT height = 64);
    ~HeadlessGlDevice();
    HeadlessGlDevice(const HeadlessGlDevice&) = delete;
    HeadlessGlDevice& operator=(const HeadlessGlDevice&) = delete;

    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }
    IDirect3DDevice9* device() const;

private:
    struct Window;
    std::unique_ptr<Window> window_;
    bool ok_ = false;
    std::string reason_;
};

// Pixels as 0xAARRGGBB values, top row first (reads through LockRect).
std::vector<std::uint32_t> readPixels(IDirect3DSurface9* surface);
std::vector<std::uint32_t> readPixels(IDirect3DTexture9* texture, UINT level = 0);
std::vector<std::uint32_t> readBackBuffer(IDirect3DDevice9* device);
// Fills a texture level with one colour (0xAARRGGBB) through LockRect.
void fillTexture(IDirect3DTexture9* texture, UINT level, std::uint32_t color);
// Per-channel comparison with a tolerance, for pixel assertions.
bool colorsNear(std::uint32_t a, std::uint32_t b, int tolerance = 2);
std::string hexColor(std::uint32_t color);

} // namespace tavlin::test
