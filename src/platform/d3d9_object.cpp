/*
 * Implements the IDirect3D9 entry object over SDL and an OpenGL backend. Direct3DCreate9 hands out
 * a Direct3D9 that reports one adapter, answers format and multisample queries from fixed lists,
 * and builds devices. CreateDevice takes one of two paths. With the record-only flag it makes a
 * device with no backend. Otherwise it resolves the HWND to an SDL window, asks GlBackend::create
 * for a context and wraps that backend in a D3D9Device. A missing backend is logged to stderr with
 * its reason and returned as D3DERR_NOTAVAILABLE.
 */
#include "platform/d3d9.h"

#include "platform/d3d9_device.h"
#include "platform/gl_backend.h"
#include "platform/window_record.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

// Holds no state of its own; every answer is computed on each call.
class Direct3D9 final : public RefCounted<IDirect3D9> {
public:
    // The other methods accept only D3DADAPTER_DEFAULT, which is why the count is one.
    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (adapter != D3DADAPTER_DEFAULT || !mode)
            return D3DERR_INVALIDCALL;
        // The desktop mode when a video driver is up; a common mode otherwise.
        *mode = {1280, 720, 60, D3DFMT_X8R8G8B8};
        SDL_DisplayMode desktop;
        // A reported width of 0 counts as a failed query and keeps the fallback; the height is
        // copied as is once the width is positive.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0) {
            mode->Width = static_cast<UINT>(desktop.w);
            mode->Height = static_cast<UINT>(desktop.h);
            // SDL reports an unknown refresh rate as 0, which is shown here as 60.
            mode->RefreshRate = desktop.refresh_rate > 0 ? static_cast<UINT>(desktop.refresh_rate) : 60;
        }
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT checkFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        // For example, D3DFMT_D16 as a surface passes only with D3DUSAGE_DEPTHSTENCIL in usage;
        // with usage 0 it gets D3DERR_NOTAVAILABLE, and as a texture it is always refused.
        const bool colour = checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8;
        const bool depth = checkFormat == D3DFMT_D24S8 || checkFormat == D3DFMT_D16;
        if (resourceType == D3DRTYPE_TEXTURE && colour)
            return D3D_OK;
        if (resourceType == D3DRTYPE_SURFACE && (colour || (depth && (usage & D3DUSAGE_DEPTHSTENCIL))))
            return D3D_OK;
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type,
                                       DWORD* qualityLevels) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        // One quality level is written even when the type is refused.
        if (qualityLevels)
            *qualityLevels = 1;
        // The back buffer is never multisampled.
        return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        if (!device || !parameters || adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        // Record-only devices get no OpenGL backend and need no window.
        if (behaviorFlags & D3DCREATE_RECORD_ONLY) {
            *device = new D3D9Device(*parameters, nullptr);
            return D3D_OK;
        }
        // hDeviceWindow takes precedence, and the focus window is the fallback for the context.
        HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
        SDL_Window* sdlWindow = sdlWindowOf(window);
        std::string reason;
        std::unique_ptr<GlBackend> backend;
        if (!sdlWindow)
            reason = "no window to create an OpenGL context on";
        else
            backend = GlBackend::create(sdlWindow, *parameters, reason);
        // A missing window and a failed GlBackend::create both end here and share one log line
        // that carries the reason.
        if (!backend) {
            std::fprintf(stderr, "Graphics: OpenGL 3.3 core is not available: %s\n", reason.c_str());
            return D3DERR_NOTAVAILABLE;
        }
        *device = new D3D9Device(*parameters, std::move(backend));
        return D3D_OK;
    }
};

} // namespace

// Returns null for any SDK version other than this header's D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D9;
}
