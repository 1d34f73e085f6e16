/*
 * Rasterises a TrueType font into square coverage pages plus a binary table saying where each
 * glyph lies. rasteriseFont walks a fixed list of character codes in ascending order and
 * shelf-packs each glyph's bitmap into the current page. When a shelf runs past the right edge it
 * starts a new one, and when shelves run past the bottom it starts a new page. For each packed
 * glyph it records page, position, size, left offset and advance. definitionFile then writes an
 * eight-byte tag, a header and one record per glyph, all as little-endian 16-bit values.
 */
#include "raster_font.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace {

// Cells stay two pixels apart from each other and two pixels from the page's top and left edges.
constexpr int padding = 2;

// Codes 32 to 126 and 160 to 255 give 191 candidates, in ascending order; glyph records keep that
// order, minus the codes the font lacks.
std::vector<int> characterCodes()
{
    std::vector<int> codes;
    for (int c = 32; c <= 126; ++c)
        codes.push_back(c);
    for (int c = 160; c <= 255; ++c)
        codes.push_back(c);
    return codes;
}

// Low byte first: 0x0102 appends 0x02 and then 0x01.
void appendU16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

}

RasterFont rasteriseFont(const std::vector<std::uint8_t>& ttf, int pixelSize, int pageSize)
{
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        throw std::runtime_error("not a TrueType font");
    // stb_truetype picks this scale so that ascent minus descent spans pixelSize pixels.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    RasterFont font;
    font.pixelSize = static_cast<std::uint16_t>(pixelSize);
    // Ascent and descent are each rounded up, so lineHeight is at least pixelSize; for example
    // 11.3 and 3.4 pixels give a baseline of 12 and a line height of 12 + 4 = 16.
    font.baseline = static_cast<std::uint16_t>(std::ceil(ascent * scale));
    font.lineHeight = static_cast<std::uint16_t>(font.baseline + std::ceil(-descent * scale));
    font.pageSize = pageSize;

    // Shelf packing: every cell is one line high, so a glyph's cell top is
    // the line's top and only the horizontal offset varies.
    int penX = padding, penY = padding;
    font.pages.emplace_back(static_cast<size_t>(pageSize) * pageSize, 0);
    for (const int code : characterCodes()) {
        const int glyphIndex = stbtt_FindGlyphIndex(&info, code);
        // Glyph index 0 means the font has no glyph for the code; the space is kept even then, so
        // it still gets a record and an advance.
        if (glyphIndex == 0 && code != 32)
            continue; // the font has no such character
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
        const int width = std::max(0, x1 - x0);
        // With pageSize 512, penX 500 and width 12, 500 + 12 + 2 = 514 exceeds 512, so the glyph
        // opens a new shelf one line height plus padding lower.
        if (penX + width + padding > pageSize) {
            penX = padding;
            penY += font.lineHeight + padding;
        }
        // This check runs after wrapping, so a new shelf that would cross the bottom opens a fresh
        // page instead. The first page is created before the loop, so back() always has a page.
        if (penY + font.lineHeight + padding > pageSize) {
            font.pages.emplace_back(static_cast<size_t>(pageSize) * pageSize, 0);
            penX = padding;
            penY = padding;
        }
        std::vector<std::uint8_t>& page = font.pages.back();
        // y0 is the bitmap's top relative to the baseline and is negative above it, so the glyph's
        // baseline lands at penY + baseline on the page.
        const int top = penY + font.baseline + y0;
        if (width > 0 && y1 > y0) {
            // A bitmap reaching above the rounded ascent or below the rounded descent would
            // overlap the neighbouring shelf, so the font is rejected instead.
            if (top < penY || top + (y1 - y0) > penY + font.lineHeight)
                throw std::runtime_error("glyph " + std::to_string(code) + " does not fit in its line");
            // The glyph is rendered straight into the page, using pageSize as the row stride.
            stbtt_MakeGlyphBitmap(&info, page.data() + static_cast<size_t>(top) * pageSize + penX, width, y1 - y0,
                pageSize, scale, scale, glyphIndex);
        }
        // Every record's height is the full line height and its y is the shelf top. xOffset is the
        // bitmap's left edge relative to the pen. The advance is rounded to whole pixels, and
        // glyphs with empty bitmaps such as the space still get one.
        font.glyphs.push_back({ static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(font.pages.size() - 1),
            static_cast<std::uint16_t>(penX), static_cast<std::uint16_t>(penY), static_cast<std::uint16_t>(width),
            font.lineHeight, static_cast<std::int16_t>(x0), static_cast<std::uint16_t>(std::lround(advance * scale)) });
        penX += width + padding;
    }
    return font;
}

std::string definitionFile(const RasterFont& font)
{
    // The header is the eight tag bytes followed by six 16-bit values, so glyph records start at
    // byte 20 and take 16 bytes each.
    std::string out = "FONTRAST";
    appendU16(out, 1); // format version
    appendU16(out, static_cast<std::uint16_t>(font.glyphs.size()));
    appendU16(out, static_cast<std::uint16_t>(font.pages.size()));
    appendU16(out, font.pixelSize);
    appendU16(out, font.lineHeight);
    appendU16(out, font.baseline);
    for (const RasterGlyph& g : font.glyphs) {
        appendU16(out, g.code);
        appendU16(out, g.page);
        appendU16(out, g.x);
        appendU16(out, g.y);
        appendU16(out, g.width);
        appendU16(out, g.height);
        // A negative offset is stored as its two's-complement bit pattern, so -2 becomes 0xFFFE.
        appendU16(out, static_cast<std::uint16_t>(g.xOffset));
        appendU16(out, g.advance);
    }
    return out;
}
