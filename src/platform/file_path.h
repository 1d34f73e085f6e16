// Data paths are written with either separator and sometimes doubled ones
// ("fx\\parts.xml", "data//font.txt"); every file the program opens goes
// through this one mapping to a path of this system, relative to the
// working directory.
#pragma once

#include <string>

std::string nativePath(const char* path);
inline std::string nativePath(const std::string& path) { return nativePath(path.c_str()); }
