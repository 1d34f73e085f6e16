/*
 * Sets up the reading root over a document that DocumentData owns. For a file, it loads the
 * document, turns a load failure into an Exception carrying the file name, and replaces xi:include
 * elements using the file's directory. The base reader's node is the document itself, so the
 * top-level elements of the file are its children.
 */
#include "serializer/document_reader.h"

#include "app/messages.h"
#include "platform/file_path.h"
#include "serializer/document_data.h"
#include "serializer/element_imp.h"
#include "serializer/exception.h"
#include "serializer/include_resolver.h"
#include "serializer/load_document.h"

#include <cstdio>

namespace Serializer {
namespace {

constexpr std::size_t kErrorTextSize = 1024;

std::string parseErrorText(const LoadResult& result)
{
    char text[kErrorTextSize];
    // snprintf cuts the text to 1023 characters. An empty file gives "\"Document empty.\" on line:
    // 0".
    std::snprintf(text, sizeof text, "\"%s\" on line: %i", result.description.c_str(), result.line);
    return text;
}

} // namespace

DocumentReader::DocumentReader()
    : ElementReader(nullptr, std::string(), nullptr), data_(std::make_unique<DocumentData>())
{
    // The node can only be set here, because the base class is built before data_ exists.
    imp().node = &data_->document;
}

DocumentReader::~DocumentReader()
{
    // The handed-out readers are destroyed while the document they point into still exists.
    resetChildren();
    data_.reset();
}

DocumentFileReader::DocumentFileReader(const char* fileName)
{
    if (fileName == nullptr) {
        // The reader stays usable, with an empty document and the error flag false.
        fatalError("XML", "Filename was NULL.");
        return;
    }
    data().fileName = fileName;
    imp().path = fileName;

    tinyxml2::XMLDocument& document = data().document;
    const LoadResult loaded = loadDocument(document, nativePath(fileName));
    setError(!loaded.ok());
    if (error())
        throw Exception(parseErrorText(loaded), fileName);

    // Includes are replaced only below the first top-level element, because the walk covers that
    // element's descendants and not its siblings.
    resolveIncludes(document.FirstChildElement(), directoryOf(fileName));
}

} // namespace Serializer
