// What a document reader or writer owns besides its elements: the parsed or
// built document and the file it comes from or goes to.
#pragma once

#include <tinyxml.h>

#include <string>

namespace Serializer {

struct DocumentData {
    TiXmlDocument document;
    TiXmlPrinter printer;
    std::string fileName;
    bool saveOnClose = false;
};

} // namespace Serializer
