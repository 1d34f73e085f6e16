/*
 * Holds the process's Direct3D 9 objects in three file-local raw pointers: the interface, the
 * device and a render-to-surface helper. Creating a device first releases any earlier one and
 * makes Direct3D if needed. It then sets fixed render, texture and sampler states and identity
 * transforms, and builds the helper at the back-buffer size. A frame goes beginFrame, clearTarget,
 * presentFrame; each returns D3DERR_INVALIDCALL without a device. releaseDevice drops all three
 * together.
 */
#include "corvel/directx/display_device.h"

#include "app/messages.h"
#include "corvel/directx/render_states.h"
#include "platform/d3dx9_tex.h"
#include "platform/message_box.h"

#include <string>

namespace corvel::directx {

namespace {

IDirect3D9* g_direct3D = nullptr;
IDirect3DDevice9* g_device = nullptr;
ID3DXRenderToSurface* g_renderToSurface = nullptr;

template <class T>
void releaseAndClear(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

HRESULT createAndPrepareDevice(HWND window, const D3DDISPLAYMODE& mode, bool fullScreen, DWORD extraFlags)
{
    // releaseDevice also releases g_direct3D, so after it the check below makes a fresh one.
    if (g_device)
        releaseDevice();
    if (!g_direct3D)
        createDirect3D();
    IDirect3D9* direct3D = g_direct3D;

    D3DDISPLAYMODE adapterMode;
    direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &adapterMode);
    direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, TRUE,
                                         D3DMULTISAMPLE_2_SAMPLES, nullptr);

    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = mode.Width;
    parameters.BackBufferHeight = mode.Height;
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.hDeviceWindow = window;
    parameters.Windowed = fullScreen ? FALSE : TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

    IDirect3DDevice9* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED | extraFlags,
                                      &parameters, &device))) {
        // fatalError shows the box and posts a quit; g_device stays null.
        fatalError("Init", "DirectX failed to initialize.");
        return -1;
    }
    g_device = device;
    // The render-state cache is reset here and in releaseDevice, each time g_device changes.
    resetRenderStateCache();

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const HRESULT zResult = device->SetRenderState(D3DRS_ZENABLE, TRUE);
    // A failure here returns with the device kept in g_device, but without the remaining states or
    // the helper.
    if (FAILED(zResult))
        return zResult;

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);

    // Flags 0 clears only the colour target, here to opaque white.
    clearTarget(0xFFFFFFFF, 0);

    // The helper takes the back buffer's size and format, with no depth buffer of its own since
    // the flag is FALSE; its HRESULT is the function's result.
    return D3DXCreateRenderToSurface(device, mode.Width, mode.Height, mode.Format, FALSE, D3DFMT_D16,
                                     &g_renderToSurface);
}

} // namespace

IDirect3D9* createDirect3D()
{
    // Any earlier interface is released first, so repeated calls hold only one.
    releaseAndClear(g_direct3D);
    g_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    return g_direct3D;
}

IDirect3D9* getDirect3D()
{
    return g_direct3D;
}

D3DDISPLAYMODE currentDisplayMode()
{
    D3DDISPLAYMODE mode = {};
    // Without Direct3D the mode stays all zeros, so desktopSize reports 0 x 0.
    if (g_direct3D)
        g_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    return mode;
}

void desktopSize(UINT* width, UINT* height)
{
    const D3DDISPLAYMODE mode = currentDisplayMode();
    if (width)
        *width = mode.Width;
    if (height)
        *height = mode.Height;
}

HRESULT initDevice(HWND window, D3DDISPLAYMODE mode, bool fullScreen)
{
    return createAndPrepareDevice(window, mode, fullScreen, 0);
}

HRESULT initRecordOnlyDevice(D3DDISPLAYMODE mode)
{
    return createAndPrepareDevice(nullptr, mode, false, D3DCREATE_RECORD_ONLY);
}

IDirect3DDevice9* getDevice()
{
    // Each call without a device shows a box; hasDevice checks without one.
    if (!g_device)
        MessageBoxA(nullptr, "Direct3D device not initialized.", "Display", MB_OK);
    return g_device;
}

bool hasDevice()
{
    return g_device != nullptr;
}

HRESULT beginFrame()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        device->SetRenderTarget(0, backBuffer);
        // SetRenderTarget keeps its own reference, so the one from GetBackBuffer is released at
        // once.
        backBuffer->Release();
    }
    return device->BeginScene();
}

HRESULT clearTarget(D3DCOLOR color, int flags)
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return D3DERR_INVALIDCALL;
    DWORD clearFlags = static_cast<DWORD>(flags);
    // 0 means the colour target and -1 all three buffers; any other value is passed through as
    // D3DCLEAR bits, e.g. 2 is D3DCLEAR_ZBUFFER alone.
    if (flags == 0)
        clearFlags = D3DCLEAR_TARGET;
    else if (flags == -1)
        clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    return device->Clear(0, nullptr, clearFlags, color, 1.0f, 0);
}

HRESULT presentFrame()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return D3DERR_INVALIDCALL;
    const HRESULT result = device->EndScene();
    // A failed EndScene skips Present and is returned as is.
    if (FAILED(result))
        return result;
    return device->Present(nullptr, nullptr, nullptr, nullptr);
}

void saveScreenshot(const char* fileName)
{
    IDirect3DDevice9* device = getDevice();
    IDirect3DSurface9* surface = nullptr;
    // A missing device also ends here with the fatal message, with no surface to release.
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        fatalError("DX problem.", "Could not get buffer.");
        return;
    }
    if (FAILED(D3DXSaveSurfaceToFileA(fileName, D3DXIFF_JPG, surface, nullptr, nullptr))) {
        const std::string text = std::string("Could not save front buffer to file. \"") + (fileName ? fileName : "")
            + "\" cannot be written (is its folder there and writable, is the disk full?).";
        fatalError("DX problem.", text.c_str());
    }
    // Reached after a failed save too, so the surface is released on both paths.
    surface->Release();
}

void releaseDevice()
{
    // Without a device nothing is released, not even an interface made by createDirect3D.
    if (!g_device)
        return;
    releaseAndClear(g_renderToSurface);
    releaseAndClear(g_direct3D);
    releaseAndClear(g_device);
    resetRenderStateCache();
}

D3DPOOL defaultPool()
{
    return D3DPOOL_DEFAULT;
}

} // namespace corvel::directx
