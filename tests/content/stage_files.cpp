/*
 * Supports the content checks by decoding a staged picture into its own RGBA copy, reading a whole
 * file as raw bytes, and testing that a path is a regular file.
 */
#include "stage_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

DecodedImage decodeImage(const std::string& path)
{
    DecodedImage image;
    // Asking stb_image for 4 components expands every picture to RGBA, while channels still
    // receives the count stored in the file.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &image.channels, 4);
    if (!pixels)
        return {};
    image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

std::string readFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

bool fileExists(const std::string& path) { return std::filesystem::is_regular_file(path); }
