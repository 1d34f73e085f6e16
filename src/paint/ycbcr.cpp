/*
 * Converts packed colours to and from Y'CbCr with fixed coefficients. Each result is clamped and
 * truncated to its component range, and alpha passes through unchanged.
 */
#include "paint/ycbcr.h"

namespace {

int clampedInt(float value, int lo, int hi)
{
    // The negated test also sends NaN to lo. Inside the range, the cast truncates toward zero, so
    // −0.255 becomes 0.
    if (!(value > static_cast<float>(lo)))
        return lo;
    if (value > static_cast<float>(hi))
        return hi;
    return static_cast<int>(value);
}

float channel(D3DCOLOR color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFFu);
}

} // namespace

YCbCrColor toYCbCr(D3DCOLOR color)
{
    const float r = channel(color, 16);
    const float g = channel(color, 8);
    const float b = channel(color, 0);
    YCbCrColor result;
    result.luma = static_cast<std::uint8_t>(clampedInt(0.299f * r + 0.587f * g + 0.114f * b, 0, 255));
    // White (255, 255, 255) gives cb = 255 × (0.5 − 0.169 − 0.332) = −0.255, which is stored as 0.
    result.cb = static_cast<std::int8_t>(clampedInt(0.5f * b - 0.169f * r - 0.332f * g, -128, 127));
    result.cr = static_cast<std::int8_t>(clampedInt(0.5f * r - 0.419f * g - 0.0813f * b, -128, 127));
    result.alpha = static_cast<std::uint8_t>(color >> 24);
    return result;
}

D3DCOLOR fromYCbCr(const YCbCrColor& color)
{
    const float y = color.luma;
    const float cb = color.cb;
    const float cr = color.cr;
    const auto r = static_cast<D3DCOLOR>(clampedInt(y + 1.4075f * cr, 0, 255));
    const auto g = static_cast<D3DCOLOR>(clampedInt(y - 0.3455f * cb - 0.7169f * cr, 0, 255));
    const auto b = static_cast<D3DCOLOR>(clampedInt(y + 1.779f * cb, 0, 255));
    return static_cast<D3DCOLOR>(color.alpha) << 24 | r << 16 | g << 8 | b;
}
