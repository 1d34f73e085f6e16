// The fonts of the show:
//   tavlin_fonts stroke GLYPH_SOURCE OUTPUT          data/font.txt
//   tavlin_fonts raster FONT.ttf PIXELS PAGES OUTPUT_BASE  font/kartika.tab and font/kartika000.tga ...
// PAGES is the number of texture pages the build expects; another count is
// an error, so the build's list of outputs cannot drift from the files.
#include "image.h"
#include "output_file.h"
#include "raster_font.h"
#include "stroke_font.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

void writeRasterFont(const std::string& ttfPath, int pixels, size_t expectedPages, const std::string& base)
{
    const std::string ttfText = readWhole(ttfPath);
    const std::vector<std::uint8_t> ttf(ttfText.begin(), ttfText.end());
    const RasterFont font = rasteriseFont(ttf, pixels, 512);
    if (font.pages.size() != expectedPages)
        throw std::runtime_error("the font needs " + std::to_string(font.pages.size()) + " pages, the build expects "
            + std::to_string(expectedPages));
    for (size_t p = 0; p < font.pages.size(); ++p) {
        Image page(font.pageSize, font.pageSize);
        for (int y = 0; y < font.pageSize; ++y)
            for (int x = 0; x < font.pageSize; ++x)
                page.at(x, y) = rgb(1, 1, 1, font.pages[p][static_cast<size_t>(y) * font.pageSize + x] / 255.0f);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%03d.tga", static_cast<int>(p));
        saveTga(base + suffix, page);
    }
    writeFileAtomically(base + ".tab", definitionFile(font));
}

}

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "stroke" && argc == 4) {
            writeFileAtomically(argv[3], buildStrokeFontFile(readWhole(argv[2])));
            return 0;
        }
        if (mode == "raster" && argc == 6) {
            writeRasterFont(argv[2], std::stoi(argv[3]), static_cast<size_t>(std::stoi(argv[4])), argv[5]);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fonts: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s stroke GLYPH_SOURCE OUTPUT | raster FONT.ttf PIXELS PAGES OUTPUT_BASE\n", argv[0]);
    return 2;
}
