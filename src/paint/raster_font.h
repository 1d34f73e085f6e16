// The raster font definition: a "FONTRAST" record file of little-endian
// 16-bit fields (a header value, the glyph count, the texture page count,
// three further header values, then eight values per glyph, the first being
// the character code) beside its texture pages name000.tga, name001.tga ...
#pragma once

#include "corvel/directx/vorn_texture.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Serializer {
class Reader;
}

struct RasterGlyph {
    std::array<std::uint16_t, 8> values {};
    std::uint16_t code() const { return values[0]; }
};

struct RasterFontDefinition {
    std::uint16_t headerValue = 0;
    std::uint16_t glyphCount = 0;
    std::uint16_t pageCount = 0;
    std::array<std::uint16_t, 3> moreHeaderValues {};
    std::map<std::uint16_t, RasterGlyph> glyphs;
    // The record of "!", or a zero record when the file has none.
    RasterGlyph fallback;
};

struct RasterFontPage {
    corvel::directx::VornTexture texture;
    // For turning pixel coordinates into texture coordinates.
    float inverseWidth = 0.0f;
    float inverseHeight = 0.0f;
};

// Reads a definition. A wrong magic shows "FontCoords" / "Invalid font def
// file." with the file's name and requests the end of the run, and reading
// goes on. A file that
// ends early is never read past: the message names the file and what is
// missing, the end of the run is requested, and false is returned with the
// glyphs read so far.
bool readRasterFontDefinition(Serializer::Reader& reader, const char* fileName, RasterFontDefinition& out);

class RasterFont {
public:
    // "font//kartika" (any extension dropped) reads "font//kartika.tab" and
    // the pages "font//kartika000.tga" ...; false when the definition is
    // missing or incomplete.
    bool load(const char* name);

    RasterFontDefinition definition;
    std::vector<RasterFontPage> pages;
};

// The name without the extension of its last path component.
std::string rasterFontBaseName(const char* name);
