#include "demo/word_inks.h"

#include <algorithm>
#include <cmath>

namespace {

// About how many dabs of a font stroke cover one point of it.
constexpr float kDabOverlap = 8.0f;

} // namespace

D3DCOLOR inkAt(D3DCOLOR ink, float amount)
{
    const float strength = std::clamp(amount, 0.0f, 1.0f);
    const float alpha = strength >= 1.0f ? 1.0f : 1.0f - std::pow(1.0f - strength, 1.0f / kDabOverlap);
    const auto alphaByte = static_cast<D3DCOLOR>(alpha * static_cast<float>(ink >> 24) + 0.5f);
    return (ink & 0x00FFFFFFu) | alphaByte << 24;
}
