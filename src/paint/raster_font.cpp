/*
 * Reads a raster font. readRasterFontDefinition parses the little-endian header and glyph records
 * from any Serializer::Reader into a RasterFontDefinition. RasterFont::load drops the name's
 * extension, parses the base name plus ".tab", then loads one texture per page, named by the base
 * plus a three-digit index and ".tga". Problems go through fatalError under the "FontCoords"
 * caption, with the file's name leading the message. When the .tab file cannot be opened, load
 * returns false before touching the previous definition and pages.
 */
#include "paint/raster_font.h"

#include "app/messages.h"
#include "serializer/file_reader.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'F', 'O', 'N', 'T', 'R', 'A', 'S', 'T'};
constexpr const char* kCaption = "FontCoords";
// Page names carry three digits.
constexpr int kMaxPages = 1000;

// Builds the value low byte first: the bytes 0x34, 0x12 give 0x1234. When fewer than two bytes
// remain it returns false and leaves out untouched.
bool readField(Serializer::Reader& reader, std::uint16_t& out)
{
    unsigned char bytes[2];
    if (reader.read(bytes, 1, 2) != 2)
        return false;
    out = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

// A null file name becomes an empty string, so the message can still be built.
void reportIncomplete(const char* fileName, const std::string& what)
{
    const std::string text = std::string(fileName ? fileName : "") + ": " + what;
    fatalError(kCaption, text.c_str());
}

void reportWrongMagic(const char* fileName)
{
    const std::string text = std::string("Invalid font def file. \"") + (fileName ? fileName : "")
        + "\" does not start with \"FONTRAST\".";
    fatalError(kCaption, text.c_str());
}

} // namespace

bool readRasterFontDefinition(Serializer::Reader& reader, const char* fileName, RasterFontDefinition& out)
{
    char magic[8] = {};
    const std::size_t magicRead = reader.read(magic, 1, sizeof magic);
    // A short read also fails this test, so a truncated magic gives two messages: the wrong-magic
    // one here and the truncated-header one just below.
    if (magicRead != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0)
        reportWrongMagic(fileName);
    if (magicRead != sizeof magic) {
        reportIncomplete(fileName, "the file ends inside its header.");
        return false;
    }

    // The six header fields are listed in file order, so one loop reads them all and one failure
    // message covers each of them.
    std::uint16_t* header[] = {&out.headerValue, &out.glyphCount, &out.pageCount, &out.moreHeaderValues[0],
        &out.moreHeaderValues[1], &out.moreHeaderValues[2]};
    for (std::uint16_t* field : header) {
        if (!readField(reader, *field)) {
            reportIncomplete(fileName, "the file ends inside its header.");
            return false;
        }
    }

    // The loop count is whatever the file's header says. Records that share a character code
    // overwrite one another in the map, and the last one wins, so glyphs can end up with fewer
    // entries than glyphCount.
    for (int i = 0; i < out.glyphCount; ++i) {
        RasterGlyph glyph;
        for (std::uint16_t& value : glyph.values) {
            if (!readField(reader, value)) {
                reportIncomplete(fileName,
                    "the file ends after " + std::to_string(i) + " of its " + std::to_string(out.glyphCount)
                        + " glyph records.");
                return false;
            }
        }
        out.glyphs[glyph.code()] = glyph;
    }
    // The fallback is looked up only after every record has been read, so a later duplicate "!"
    // record is the one kept.
    const auto exclamation = out.glyphs.find('!');
    out.fallback = exclamation != out.glyphs.end() ? exclamation->second : RasterGlyph {};
    return true;
}

std::string rasterFontBaseName(const char* name)
{
    std::string base = name ? name : "";
    // Only a dot after the last slash or backslash counts as an extension: "font/kartika.tab"
    // becomes "font/kartika", while "my.dir/kartika" stays whole.
    const std::size_t dot = base.find_last_of('.');
    const std::size_t separator = base.find_last_of("/\\");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        base.erase(dot);
    return base;
}

bool RasterFont::load(const char* name)
{
    const std::string base = rasterFontBaseName(name);
    const std::string definitionFile = base + ".tab";
    Serializer::FileReader reader(definitionFile.c_str());
    if (!reader.isOpen())
        return false;
    // The definition is reset before parsing because readRasterFontDefinition only adds to the
    // glyph map; without the reset, glyphs of a previously loaded font would mix with the new
    // ones.
    definition = RasterFontDefinition {};
    const bool complete = readRasterFontDefinition(reader, definitionFile.c_str(), definition);
    pages.clear();
    // pageCount is a 16-bit value that can reach 65535, but page names have only three digits, so
    // it is checked before the resize.
    if (definition.pageCount > kMaxPages) {
        reportIncomplete(definitionFile.c_str(), "it names more texture pages than can exist.");
        return false;
    }
    pages.resize(definition.pageCount);
    for (int i = 0; i < definition.pageCount; ++i) {
        char suffix[16];
        // Page 7 gives "007.tga", appended directly to the base: "font/kartika007.tga".
        std::snprintf(suffix, sizeof suffix, "%03d.tga", i);
        RasterFontPage& page = pages[static_cast<std::size_t>(i)];
        const std::string pageFile = base + suffix;
        page.texture.load(pageFile.c_str());
        if (page.texture.texture() == nullptr) {
            reportIncomplete(pageFile.c_str(), "the texture page is missing or cannot be read.");
            return false;
        }
        const corvel::directx::TextureSize size = page.texture.size();
        // A zero-sized texture gets an inverse of 0, so its texture coordinates collapse to 0
        // instead of dividing by zero. A page 256 pixels wide gives 1/256.
        page.inverseWidth = size.width > 0 ? 1.0f / static_cast<float>(size.width) : 0.0f;
        page.inverseHeight = size.height > 0 ? 1.0f / static_cast<float>(size.height) : 0.0f;
    }
    // Pages are loaded even when the definition was truncated, and the return value still reports
    // the truncation.
    return complete;
}
