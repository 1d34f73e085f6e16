// What a document reader or writer owns besides its elements: the parsed or
// built document and the file it comes from or goes to.
#pragma once

#include <tinyxml2.h>

#include <string>

namespace Serializer {

struct DocumentData {
    // Whitespace in texts is condensed: leading and trailing space dropped,
    // inner runs made one space (" true " reads as "true").
    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    std::string fileName;
    bool saveOnClose = false;
};

} // namespace Serializer
