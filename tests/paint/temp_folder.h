// A scratch folder for one test (removed afterwards), with the shortcuts the
// paint tests use: write a file and get its path, read a file by its path.
#pragma once

#include "support/scratch_dir.h"

#include <fstream>
#include <iterator>
#include <string>

class TempFolder {
public:
    std::string file(const std::string& name) const { return dir_.path(name); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        dir_.write(name, bytes);
        return dir_.path(name);
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    ScratchDir dir_;
};
