// Writes a file so that a crash, a full disk or any failed write never leaves
// a half-written file in place of a good one: the content is printed into a
// temporary file in the same folder, flushed to the disk, and only then
// renamed over the target. On failure the temporary file is removed and the
// target is left as it was.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace Serializer {

// `print` writes the whole content and returns false when it failed.
// Returns an empty text on success, else a description of what went wrong.
std::string writeFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& print);

} // namespace Serializer
