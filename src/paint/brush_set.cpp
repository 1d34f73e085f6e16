/*
 * Builds the ground's BrushSet: it loads the brush and, given a canvas, grows the ground into the
 * canvas's strokes with a generator seeded from randomState, saving the advanced state back.
 */
#include "paint/brush_set.h"

#include "app/lcg_random.h"
#include "paint/ground_generator.h"
#include "paint/paint_canvas.h"

std::unique_ptr<BrushSet> generateGround(PaintCanvas* canvas)
{
    auto set = std::make_unique<BrushSet>();
    set->canvas = canvas;
    set->brushTexture.load(kGroundBrushFile);
    if (!canvas)
        return set;
    LcgRandom random;
    random.state = static_cast<std::uint32_t>(set->randomState);
    growGround(canvas->strokes(), &set->brushTexture, random);
    set->randomState = static_cast<std::int32_t>(random.state);
    return set;
}
