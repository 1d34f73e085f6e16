// Loads a file into a parser document. Only regular files are read: the
// parser sizes its buffer from the stream's length, which a directory or a
// device does not have, so those fail as a file that cannot be opened.
#pragma once

#include <string>

class TiXmlDocument;

namespace Serializer {

// The path is already in this system's form (see nativePath). Returns false
// with the document's error set on failure.
bool loadDocument(TiXmlDocument& document, const std::string& path);

} // namespace Serializer
