/*
 * Asks the device for back buffer 0 and reads its surface size; any failure leaves 0 x 0, and the
 * reference GetBackBuffer adds is released before returning.
 */
#include "demo/back_buffer_size.h"

#include "corvel/directx/display_device.h"

BackBufferSize backBufferSize()
{
    BackBufferSize size;
    if (!corvel::directx::hasDevice())
        return size;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(corvel::directx::getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return size;
    D3DSURFACE_DESC desc {};
    if (SUCCEEDED(surface->GetDesc(&desc))) {
        size.width = static_cast<int>(desc.Width);
        size.height = static_cast<int>(desc.Height);
    }
    surface->Release();
    return size;
}
