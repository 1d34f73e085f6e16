// What the parts load and look up, failing with a message that names the
// file: textures, and the blocks and values of the parameter file.
#pragma once

#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "demo/paint_parameters.h"

namespace corvel::directx {
class VornTexture;
}

// Loads the texture; one that cannot be loaded throws corvel::Exception
// "<owner> : Could not load texture "<file>".".
void loadPartTexture(corvel::directx::VornTexture& texture, const char* fileName, const char* owner);

// Runs lookups in g_parameterFile's document: a missing block or value
// throws corvel::Exception "<parameter file> : Node not found: <name>".
template <class Lookups>
void withParameterFileNamed(Lookups&& lookups)
{
    try {
        lookups();
    } catch (const corvel::Exception& error) {
        throw corvel::Exception(error.what(), g_parameterFile ? g_parameterFile->fileName() : std::string());
    }
}
