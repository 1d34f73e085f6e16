// Stroke files as the show reads them: "strokes" of "stroke" of "p" with
// "x", "y", "z", "c", "s", "t". A coloured point carries its colour as text
// directly inside "c" (the only place the reader takes it from); an ink
// point carries it one level deeper, as the program itself writes, and so
// is read back opaque black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FilePoint {
    float x = 0, y = 0, z = 0, size = 0;
    double time = 0;
    std::uint32_t colour = 0xFF000000u; // ARGB
};

using FileStroke = std::vector<FilePoint>;

std::string strokeFileText(const std::vector<FileStroke>& strokes, bool ink);
