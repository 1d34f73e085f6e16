/*
 * Counts stored bytes in length and keeps one slot of the buffer for the terminating zero, while
 * readAnything tells an empty line apart from input that had already ended.
 */
#include "serializer/read_line.h"

namespace Serializer {

bool readLine(Reader& reader, char* buffer, std::size_t capacity)
{
    constexpr char kCarriageReturn = 13;
    std::size_t length = 0;
    bool readAnything = false;
    char byte = 0;
    while (reader.read(&byte, 1, 1) == 1) {
        readAnything = true;
        if (byte == kCarriageReturn)
            break;
        if (length + 1 < capacity)
            buffer[length++] = byte;
    }
    if (capacity > 0)
        buffer[length] = '\0';
    return readAnything;
}

} // namespace Serializer
