/*
 * Builds four vertices for a clip-space rectangle and draws them as a two-triangle strip with
 * DrawPrimitiveUP on the process-wide device, setting only the vertex format first.
 */
#include "support/quad.h"

#include "corvel/directx/display_device.h"

namespace tavlin::test {

void drawClipQuad(float left, float bottom, float right, float top, std::uint32_t color, float z)
{
    const ClipVertex vertices[4] = {
        {left, top, z, color, 0.0f, 0.0f},
        {right, top, z, color, 1.0f, 0.0f},
        {left, bottom, z, color, 0.0f, 1.0f},
        {right, bottom, z, color, 1.0f, 1.0f},
    };
    IDirect3DDevice9* device = corvel::directx::getDevice();
    device->SetFVF(kClipVertexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(ClipVertex));
}

} // namespace tavlin::test
