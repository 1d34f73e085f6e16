/*
 * Reads a regular file whole and checks its size against the caller's limit twice: the size from
 * stat before anything is allocated, then each chunk read past that size. Every failure comes back
 * as user-facing text in FileBytes.error, with the bytes left empty.
 */
#include "platform/file_bytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

FileBytes failure(std::string what)
{
    FileBytes result;
    result.error = std::move(what);
    return result;
}

FileBytes tooLarge(std::size_t limit)
{
    return failure("the file is larger than " + sizeInWords(limit));
}

} // namespace

std::string sizeInWords(std::size_t bytes)
{
    // Picks the largest unit that divides the size evenly: 16777216 gives "16 MiB", 524288 gives
    // "512 KiB", and 1536, not a whole number of KiB, gives "1536 bytes".
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileBytes readFileBytes(const std::string& path, std::size_t limit)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return failure(std::string("cannot open the file (") + std::strerror(errno) + ")");
    if (!S_ISREG(status.st_mode))
        return failure("cannot open the file (not a regular file)");
    if (static_cast<std::uintmax_t>(status.st_size) > limit)
        return tooLarge(limit);

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return failure(std::string("cannot open the file (") + std::strerror(errno) + ")");
    FileBytes result;
    result.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t length = std::fread(result.bytes.data(), 1, result.bytes.size(), file.get());
    // fread may return fewer bytes than stat reported if the file shrank meanwhile, so the string
    // is cut to what actually arrived.
    result.bytes.resize(length);
    char more[4096];
    // Any bytes beyond the stat size mean the file grew. Each extra chunk is checked against the
    // limit before it is appended.
    while ((length = std::fread(more, 1, sizeof more, file.get())) > 0) {
        if (result.bytes.size() + length > limit)
            return tooLarge(limit);
        result.bytes.append(more, length);
    }
    // A zero from fread ends the loop on both end of file and a read error; ferror tells the two
    // apart.
    if (std::ferror(file.get()))
        return failure(std::string("cannot read the file (") + std::strerror(errno) + ")");
    return result;
}
