/*
 * ScratchDir makes a uniquely named folder with mkdtemp, resolves every name relative to it, and
 * removes it recursively when destroyed. WorkingDirectory saves the current directory, changes it,
 * and puts it back when destroyed.
 */
#include "support/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so afterwards pattern holds the path
    // that was actually created.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    root_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchDir::path(const std::string& name) const
{
    return (root_ / name).string();
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path file = root_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string ScratchDir::read(const std::string& name) const
{
    std::ifstream in(root_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> ScratchDir::list(const std::string& folder) const
{
    std::vector<std::string> names;
    // directory_iterator gives no order, hence the sort below. It throws if the folder does not
    // exist.
    for (const auto& entry : std::filesystem::directory_iterator(root_ / folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    // Restoring with an error_code keeps the destructor from throwing if the old directory is
    // gone.
    std::filesystem::current_path(previous_, ignored);
}
