// A fresh directory under the system's temporary folder for one test, with
// helpers to write and read the files in it; removed with its contents when
// the object goes away.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The full path of a file below the directory, as text.
    std::string path(const std::string& name) const;
    // Writes the bytes to the file (folders are created as needed).
    void write(const std::string& name, const std::string& bytes) const;
    // The whole file; empty when it cannot be read.
    std::string read(const std::string& name) const;
    // The names of the entries directly in the directory, sorted.
    std::vector<std::string> list(const std::string& folder = {}) const;

private:
    std::filesystem::path root_;
};

// Changes the working directory for the lifetime of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& directory);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};
