/*
 * Copies six paint values from named children of one parameter-file element into the globals of
 * paint_parameters.h, each read with ParameterFile::getFloat under the global's own name.
 */
#include "demo/paint_parameters.h"

#include "app/parameter_file.h"

void readPaintParameters(Serializer::ElementReader* element)
{
    g_paintColorSaturation = ParameterFile::getFloat(element, "g_paintColorSaturation");
    g_paintBrightness = ParameterFile::getFloat(element, "g_paintBrightness");
    g_paintColorFactor = ParameterFile::getFloat(element, "g_paintColorFactor");
    g_bumpColorFactor = ParameterFile::getFloat(element, "g_bumpColorFactor");
    g_blurContrast = ParameterFile::getFloat(element, "g_blurContrast");
    g_blurFactor = ParameterFile::getFloat(element, "g_blurFactor");
}
