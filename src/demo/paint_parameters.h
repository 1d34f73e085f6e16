// The six numbers that shape the painterly passes of every frame: set to
// the defaults of the part on stage when it becomes active, then replaced
// from its block of the parameter file ("fx\\parts.xml").
#pragma once

class ParameterFile;

namespace Serializer {
class ElementReader;
}

inline float g_paintColorSaturation = 1.5f;
inline float g_paintBrightness = 1.0f;
inline float g_paintColorFactor = 2.0f;
inline float g_bumpColorFactor = 0.3f;
inline float g_blurContrast = 1.4f;
inline float g_blurFactor = 0.1f;

// The parameter file of the run; set by its owner (the demo object), null
// before and after.
inline ParameterFile* g_parameterFile = nullptr;

// Reads the six values, in the order above, from the children of
// `element` named like them. A missing child throws the parameter file's
// "Node not found: " error; values read before it stay set.
void readPaintParameters(Serializer::ElementReader* element);
