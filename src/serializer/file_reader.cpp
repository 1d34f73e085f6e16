/*
 * Opens the file in the constructor, reads through fread and closes in the destructor. stream_
 * stays null after a null name or a failed open, so read then returns 0 without touching the
 * destination.
 */
#include "serializer/file_reader.h"

#include "app/messages.h"
#include "platform/file_path.h"

#include <string>

namespace Serializer {

FileReader::FileReader(const char* fileName)
{
    if (fileName == nullptr)
        return;
    // Binary mode, so line endings reach the caller unchanged.
    stream_ = std::fopen(nativePath(fileName).c_str(), "rb");
    if (stream_ == nullptr)
        fatalError("FileReader::open", (std::string("Error opening file: ") + fileName).c_str());
}

FileReader::~FileReader()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
    stream_ = nullptr;
}

std::size_t FileReader::read(void* destination, std::size_t elementSize, std::size_t count)
{
    if (stream_ == nullptr)
        return 0;
    // Returns the count of whole elements read, which is fewer than count at the end of the file
    // or on an error.
    return std::fread(destination, elementSize, count, stream_);
}

} // namespace Serializer
