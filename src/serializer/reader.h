// A source of raw bytes: the data files that are not XML (the stroke font's
// definition, text grids) are read through it. Nothing is converted:
// multi-byte values come in the machine's byte order.
#pragma once

#include <cstddef>

namespace Serializer {

class Reader {
public:
    virtual ~Reader() = default;
    // Reads up to `count` elements of `elementSize` bytes; returns how many
    // whole elements were read.
    virtual std::size_t read(void* destination, std::size_t elementSize, std::size_t count) = 0;
};

} // namespace Serializer
