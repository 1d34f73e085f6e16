// Reads an XML file into a parser document. The file's bytes are read into a
// buffer of our own and handed to the parser with their length, so the
// parser never depends on a terminator. Only regular files are read (a
// directory, a device or a pipe fails as a file that cannot be opened), and
// what a file may ask for is bounded before any of it is built:
// kMaxXmlFileBytes of text, kMaxXmlTags tags and kMaxElementDepth levels of
// nested elements.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLNode;
} // namespace tinyxml2

namespace Serializer {

inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxXmlTags = std::size_t{1} << 20;
inline constexpr int kMaxElementDepth = 64;

// What went wrong (empty on success) and the line it concerns (0 when the
// failure has no place in the text, such as a file that cannot be opened).
struct LoadResult {
    std::string description;
    int line = 0;

    bool ok() const { return description.empty(); }
};

// The path is already in this system's form (see nativePath).
LoadResult loadDocument(tinyxml2::XMLDocument& document, const std::string& path);
// Parses the bytes (which need no terminator) under the same limits.
LoadResult parseDocument(tinyxml2::XMLDocument& document, std::string_view bytes);

// Levels of elements at and below `node`: 0 for a node without elements,
// 1 for an element without child elements. Walks without recursion.
int elementDepth(const tinyxml2::XMLNode* node);

} // namespace Serializer
