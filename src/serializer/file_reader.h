// A Reader over a file opened for binary reading. A file that cannot be
// opened shows "Error opening file: <name>" and requests quit; the reader
// then reads nothing.
#pragma once

#include "serializer/reader.h"

#include <cstdio>

namespace Serializer {

class FileReader : public Reader {
public:
    // A null name opens nothing (and reports nothing).
    explicit FileReader(const char* fileName);
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::size_t read(void* destination, std::size_t elementSize, std::size_t count) override;
    bool isOpen() const { return stream_ != nullptr; }

private:
    std::FILE* stream_ = nullptr;
};

} // namespace Serializer
