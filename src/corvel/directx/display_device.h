// The process-wide Direct3D object and display device: created once at
// start-up, reached by every graphics module through getDevice(). Frames
// are bracketed by beginFrame / clearTarget / presentFrame; saveScreenshot
// writes the back buffer as a JPEG file.
#pragma once

#include "platform/d3d9.h"

namespace corvel::directx {

IDirect3D9* createDirect3D();
IDirect3D9* getDirect3D();
// The adapter's current (desktop) mode.
D3DDISPLAYMODE currentDisplayMode();
// Either pointer may be null.
void desktopSize(UINT* width, UINT* height);

// Creates the device for the window at the mode's size and sets its default
// states; shows "Init" / "DirectX failed to initialize." and returns -1 when
// no device can be created. The result is negative on any failure.
HRESULT initDevice(HWND window, D3DDISPLAYMODE mode, bool fullScreen);
// The same preparation on a device without any graphics context: states,
// buffers and textures live on the CPU, calls are recorded, nothing is
// drawn. For headless tests and CPU-side benchmarks.
HRESULT initRecordOnlyDevice(D3DDISPLAYMODE mode);

// The device; without one, shows "Display" / "Direct3D device not
// initialized." and returns null.
IDirect3DDevice9* getDevice();
// Whether a device exists (no message when it does not).
bool hasDevice();

// Back buffer as render target 0, then BeginScene.
HRESULT beginFrame();
// flags 0: target only; -1: target, depth (1.0) and stencil (0); others as
// D3DCLEAR_* bits.
HRESULT clearTarget(D3DCOLOR color, int flags);
// EndScene, then Present.
HRESULT presentFrame();
// Saves the back buffer as a JPEG file; failures show "DX problem." boxes.
void saveScreenshot(const char* fileName);
// Releases the render-to-surface object, the Direct3D object and the device;
// nothing when there is no device.
void releaseDevice();
D3DPOOL defaultPool();

} // namespace corvel::directx
