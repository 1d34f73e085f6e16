/*
 * Replaces a file by creating a temporary beside it with mkstemp, giving it the target's mode,
 * printing and syncing it through printAndClose, and then renaming it over the target. Each helper
 * reports failure as text built from errno and returns an empty string on success. The first
 * failure stops the sequence and the temporary is unlinked. The order of steps matters: the bytes
 * reach the disk before the rename makes them visible, and the directory is synced after the
 * rename so that the rename itself lasts.
 */
#include "serializer/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Serializer {
namespace {

std::string systemError(const char* what)
{
    // Reads errno as soon as it is called, so callers call it directly after the failing call,
    // e.g. "cannot write: " followed by the system's text for the error.
    return std::string(what) + ": " + std::strerror(errno);
}

// The mode a new file would get; an existing target keeps its own.
mode_t modeFor(const std::string& path)
{
    struct stat existing {};
    // An existing target keeps all its permission bits, the special ones included, so replacing it
    // does not change its mode.
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    // The umask cannot be read without setting it, so it is set to 0 and put back at once. With
    // umask 022 the result is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Prints into the open temporary file and makes the bytes durable; closes it.
std::string printAndClose(int descriptor, const std::function<bool(std::FILE*)>& print)
{
    // From here on the FILE owns the descriptor and fclose closes it. The descriptor is closed
    // directly only when fdopen fails.
    std::FILE* file = ::fdopen(descriptor, "w");
    if (file == nullptr) {
        std::string error = systemError("cannot open the temporary file");
        ::close(descriptor);
        return error;
    }
    std::string error;
    // ferror catches write failures that print did not report. fflush moves the stdio buffer to
    // the kernel before fsync, otherwise fsync would sync an incomplete file.
    if (!print(file) || std::ferror(file) != 0)
        error = systemError("cannot write");
    else if (std::fflush(file) != 0)
        error = systemError("cannot write");
    else if (::fsync(::fileno(file)) != 0)
        error = systemError("cannot flush to disk");
    // fclose runs on every path. Its failure is reported only when nothing failed before it, so
    // the first cause is the one kept.
    if (std::fclose(file) != 0 && error.empty())
        error = systemError("cannot close");
    return error;
}

// Makes the rename itself durable; file systems that cannot are not an error.
void syncDirectoryOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of('/');
    // The trailing "/" is kept: "data/a.xml" gives "data/", "/a.xml" gives "/", and "a.xml" gives
    // ".".
    const std::string directory = separator == std::string::npos ? "." : path.substr(0, separator + 1);
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

std::string writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& print)
{
    if (path.empty())
        return "no file name";
    // mkstemp replaces the six X's in place, so the name must be a writable buffer. The temporary
    // sits in the target's directory so that the rename does not cross file systems.
    std::string temporary = path + ".saving-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return systemError("cannot create a temporary file beside it");
    ::fchmod(descriptor, modeFor(path));

    std::string error = printAndClose(descriptor, print);
    // The rename is tried only after the content has been fully written, flushed and synced.
    if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = systemError("cannot replace the file");
    // On any failure the target is left untouched and only the temporary is removed.
    if (!error.empty())
        ::unlink(temporary.c_str());
    else
        syncDirectoryOf(path);
    return error;
}

} // namespace Serializer
