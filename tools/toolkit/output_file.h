// Files are written whole or not at all: into a temporary file beside the
// target, then renamed over it. A generator that fails leaves no half file.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to path atomically, creating the parent folder. Throws
// std::runtime_error naming the file when anything fails.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The folder part of a path ("" when there is none).
std::string parentFolder(const std::string& path);
