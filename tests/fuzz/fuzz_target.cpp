/*
 * Keeps the list of replay targets and one temporary folder per process for fuzz inputs.
 * registerTarget appends to a function-local static list, so registrations made from other files'
 * static initialisers find it built; registeredTargets returns a copy sorted by name.
 * prepareProcess runs its body once, since the stored folder path marks it done. It sets the SDL
 * drivers without overriding the caller's, makes the folder with mkdtemp and removes it at exit.
 * writeTemporaryFile calls it first, so targets need no setup of their own.
 */
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace tavlin::fuzz {
namespace {

std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

std::filesystem::path& temporaryFolder()
{
    static std::filesystem::path folder;
    return folder;
}

// Memory-backed when the system has such a folder and the caller named no
// other: every input is written to a file, ten times faster there.
std::filesystem::path temporaryParent()
{
    std::error_code error;
    // The error_code keeps is_directory from throwing. /dev/shm is only chosen when TMPDIR is
    // unset and the folder is writable.
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error) &&
        ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void removeTemporaryFolder()
{
    std::error_code ignored;
    if (!temporaryFolder().empty())
        std::filesystem::remove_all(temporaryFolder(), ignored);
}

} // namespace

bool registerTarget(const char* name, TargetFunction function)
{
    targets().push_back({name, function});
    return true;
}

std::vector<Target> registeredTargets()
{
    std::vector<Target> sorted = targets();
    std::sort(sorted.begin(), sorted.end(), [](const Target& a, const Target& b) { return a.name < b.name; });
    return sorted;
}

void prepareProcess()
{
    if (!temporaryFolder().empty())
        return;
    // Headless and silent, unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (temporaryParent() / "tavlin-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's of the pattern in place, which is why the string's buffer is passed
    // and then stored as the folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("tavlin fuzz: cannot make a temporary folder");
        std::abort();
    }
    temporaryFolder() = pattern;
    std::atexit(removeTemporaryFolder);
}

std::string writeTemporaryFile(const std::string& name, std::string_view bytes)
{
    prepareProcess();
    const std::filesystem::path path = temporaryFolder() / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator, std::size_t maxParts)
{
    std::vector<std::string_view> parts;
    // Stops one part short of maxParts and puts the rest in the last part. For "a|b|c|d" with "|"
    // and 3, the parts are "a", "b" and "c|d". A maxParts of 0 or 1 gives the whole input as one
    // part. The parts are views into the caller's input.
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    parts.push_back(input);
    return parts;
}

} // namespace tavlin::fuzz
