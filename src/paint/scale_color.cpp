#include "paint/scale_color.h"

namespace {

// A NaN product counts as 0, so no factor can make the conversion undefined.
D3DCOLOR scaledChannel(D3DCOLOR color, int shift, float factor)
{
    const float value = static_cast<float>((color >> shift) & 0xFFu) * factor;
    const float clamped = value > 0.0f ? (value < 255.0f ? value : 255.0f) : 0.0f;
    return static_cast<D3DCOLOR>(clamped) << shift;
}

} // namespace

D3DCOLOR scaleColor(D3DCOLOR color, float factor)
{
    return (color & 0xFF000000u) | scaledChannel(color, 16, factor) | scaledChannel(color, 8, factor)
        | scaledChannel(color, 0, factor);
}
