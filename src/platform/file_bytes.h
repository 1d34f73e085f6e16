// Reads a whole data file into memory for a parser, refusing what no data
// file of the program can be: anything but a regular file (a folder, a
// device such as /dev/zero, a pipe that never ends) and a file larger than
// the limit the caller states. The limit is checked before anything is
// allocated, and again while reading, so a file growing meanwhile cannot
// pass it either.
#pragma once

#include <cstddef>
#include <string>

struct FileBytes {
    std::string bytes;
    // Empty when the file was read; otherwise what is wrong, in words for
    // the user ("cannot open the file (No such file or directory)", "the
    // file is larger than 16 MiB", ...).
    std::string error;

    bool ok() const { return error.empty(); }
};

// The path is already in this system's form (see nativePath).
FileBytes readFileBytes(const std::string& path, std::size_t limit);

// "16 MiB", "512 KiB" or "100 bytes": a limit in words.
std::string sizeInWords(std::size_t bytes);
