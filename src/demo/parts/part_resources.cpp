/*
 * Loads a texture and reports a load that leaves no texture object as a corvel::Exception naming
 * the file.
 */
#include "demo/parts/part_resources.h"

#include "corvel/directx/vorn_texture.h"

#include <string>

void loadPartTexture(corvel::directx::VornTexture& texture, const char* fileName, const char* owner)
{
    texture.load(fileName);
    if (!texture.texture())
        throw corvel::Exception(std::string("Could not load texture \"") + fileName + "\".", owner);
}
