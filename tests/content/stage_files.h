// Helpers of the content check: staged files, decoded images, the source
// tree. Tests run with the stage as working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    int width = 0, height = 0, channels = 0; // channels as stored in the file
    std::vector<std::uint8_t> rgba;          // always 4 bytes per pixel

    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes a staged image file; an empty image (width 0) when it cannot.
DecodedImage decodeImage(const std::string& path);

std::string readFileBytes(const std::string& path);
bool fileExists(const std::string& path);
