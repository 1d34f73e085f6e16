#include "demo/show_title.h"

#include "demo/word_inks.h"

#include <algorithm>

namespace {

// Nine tenths of the screen's width.
constexpr float kWidest = 1.8f;

} // namespace

void ShowTitle::advance(std::int32_t titleState, double seconds)
{
    if (titleState == kBeforeTitle)
        return;
    washingOut = titleState != kFadingIn;
    const float step = static_cast<float>(seconds) / (washingOut ? -kFadeOutSeconds : kFadeInSeconds);
    fade = std::clamp(fade + step, 0.0f, 1.0f);
}

void ShowTitle::paint(StrokeText& text, float aspect) const
{
    if (!visible())
        return;
    // Traced in at full ink, the title first and then the byline; washed
    // out with the whole title drawn.
    const float reveal = washingOut ? 1.0f : std::min(1.0f, fade / 0.7f);
    const float amount = washingOut ? fade : 1.0f;

    TextPlacement title;
    title.y = 0.2f;
    title.capHeight = 0.36f;
    title.aspect = aspect;
    title.maxWidth = kWidest;
    text.paint(kTitle, title, {inkAt(kTitleInk, amount), reveal, 0.4f});

    TextPlacement byline = title;
    byline.y = -0.3f;
    byline.capHeight = 0.2f;
    const float bylineReveal = washingOut ? 1.0f : std::clamp((fade - 0.6f) / 0.4f, 0.0f, 1.0f);
    text.paint(kByline, byline, {inkAt(kBylineInk, amount), bylineReveal, 0.4f});
}
