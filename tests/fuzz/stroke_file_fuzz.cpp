// Stroke files, loaded as the stroke player loads them, and every stroke
// sampled along its length and bounded.
#include "fuzz/fuzz_target.h"
#include "paint/stroke_file.h"
#include "serializer/exception.h"

TAVLIN_FUZZ_TARGET(stroke_file)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("strokes.xml", input);
    StrokeList strokes;
    try {
        loadStrokeFile(path.c_str(), nullptr, strokes);
    } catch (const Serializer::Exception&) {
        return;
    }
    for (PlayerEntry& entry : strokes) {
        Stroke& stroke = *entry.source;
        if (stroke.pointCount() == 0)
            continue;
        for (float u = 0.0f; u <= static_cast<float>(stroke.pointCount()); u += 0.75f)
            stroke.sample(u);
        stroke.bounds();
    }
}
