/*
 * Creates the parent folder, writes the bytes to path plus ".tmp" and closes that file, and only
 * then renames it onto the target. Any failure after the temporary file opens removes it and
 * throws with the file name.
 */
#include "output_file.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

std::string parentFolder(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string folder = parentFolder(path);
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + temporary);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered data may fail to reach the file only when it is
    // closed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot rename " + temporary + " to " + path + ": " + error.message());
    }
}
