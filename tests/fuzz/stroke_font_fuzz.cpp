// The stroke font's grid file ("data/font.txt"), traced and wobbled.
#include "fuzz/fuzz_target.h"
#include "paint/stroke_font.h"

TAVLIN_FUZZ_TARGET(stroke_font)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("data/font.txt", input);
    // One font for every input (its painter is costly to make), emptied
    // before each: a load adds to the characters it finds.
    static StrokeFont font;
    for (int code = 0; code < 256; ++code) {
        font.characters[code].reset(new StrokeCharacter);
        font.characters[code]->code = static_cast<unsigned char>(code);
    }
    font.load(path.c_str());
}
