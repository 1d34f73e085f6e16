// Stroke files: XML documents of "strokes" holding "stroke" elements of "p"
// points. The name has no fixed extension; the exact path given is opened.
#pragma once

#include "paint/stroke_list.h"

namespace corvel::directx {
class VornTexture;
}

// Appends one entry per "stroke" element of the file, each a 64-point stroke
// with the given brush. A file without "strokes" adds nothing. A missing or
// malformed file throws Serializer::Exception naming it.
void loadStrokeFile(const char* path, corvel::directx::VornTexture* brushTexture, StrokeList& out);
