/*
 * Drives the title, the counting numbers and the screens' captions frame by frame, then paints all
 * three through one stroke writer with the brush bound.
 */
#include "demo/show_words.h"

#include "demo/back_buffer_size.h"
#include "demo/parts/static_screens.h"

// The aspect is read once, when the object is built.
ShowWords::ShowWords(StrokeFont& font) : text(font), aspect(backBufferSize().aspect()) {}

void ShowWords::advance(const Cues& cues, StaticScreens& screens, double seconds)
{
    title.advance(cues.titleState, seconds);
    numbers.advance(cues.numbersStarted, cues.count, seconds);
    screens.advance(seconds);
}

void ShowWords::paint(StaticScreens& screens, const corvel::directx::VornTexture* brush)
{
    // The states object lives until the end of this scope, so the brush stays bound while all
    // three parts paint.
    StrokeTextStates states(brush);
    title.paint(text, aspect);
    numbers.paint(text, aspect);
    screens.paint(text, aspect);
}
