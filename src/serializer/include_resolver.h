// While a file is loaded, every "xi:include" element below its root is
// replaced by a copy of the root element of the file its "href" names. The
// file name is the loading file's directory immediately followed by the href
// (no separator is added: below a directory the href starts with one), and
// includes inside included files resolve against that same directory.
#pragma once

#include <string>

namespace tinyxml2 {
class XMLNode;
}

namespace Serializer {

// The part of a file name before its last "/" or "\\"; empty when it has none.
std::string directoryOf(const std::string& fileName);

// Replaces the includes below `root`. An include that cannot be loaded is
// reported (message box naming the file and what is wrong, and the quit
// request) and removed, and so is one whose content would lie deeper than
// kMaxElementDepth levels where it is included. Includes that keep
// including (a file including itself) stop after kMaxIncludes, reported the
// same way.
void resolveIncludes(tinyxml2::XMLNode* root, const std::string& directory);

inline constexpr int kMaxIncludes = 256;

} // namespace Serializer
