// The raster font "font/kartika": a definition file ("FONTRAST") and its
// texture pages, rasterised from a TrueType font. docs/raster-font.md
// describes the values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RasterGlyph {
    std::uint16_t code, page, x, y, width, height;
    std::int16_t xOffset;
    std::uint16_t advance;
};

struct RasterFont {
    std::uint16_t pixelSize = 0, lineHeight = 0, baseline = 0;
    int pageSize = 0;
    std::vector<RasterGlyph> glyphs;
    std::vector<std::vector<std::uint8_t>> pages; // pageSize² coverage values each
};

// Rasterises the printable ASCII and Latin-1 characters of the font.
RasterFont rasteriseFont(const std::vector<std::uint8_t>& ttf, int pixelSize, int pageSize);
// The bytes of the definition file.
std::string definitionFile(const RasterFont& font);
