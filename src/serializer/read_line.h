// Reads one line, byte by byte, up to a carriage return (13), which is not
// stored; a line feed after it therefore starts the next line. The buffer
// receives at most capacity - 1 bytes and always a terminating zero (when
// capacity > 0); the rest of a longer line is read and dropped, so the next
// call starts at the next line. The end of the file also ends a line.
// Returns false, with an empty buffer, when the file had nothing left to read.
#pragma once

#include "serializer/reader.h"

#include <cstddef>

namespace Serializer {

bool readLine(Reader& reader, char* buffer, std::size_t capacity);

template <std::size_t N>
bool readLine(Reader& reader, char (&buffer)[N])
{
    return readLine(reader, buffer, N);
}

} // namespace Serializer
