/*
 * Builds a document in memory. For file writers, it prints the document through
 * writeFileAtomically when save is called or when the writer is destroyed. saveOnClose is set by
 * the constructor and cleared by save before it writes, so each writer tries at most one save on
 * its own.
 */
#include "serializer/document_writer.h"

#include "app/debug_log.h"
#include "platform/file_path.h"
#include "serializer/atomic_file.h"
#include "serializer/document_data.h"
#include "serializer/element_imp.h"

#include <cstdio>

namespace Serializer {

DocumentWriter::DocumentWriter()
    : ElementWriter(nullptr, std::string(), nullptr), data_(std::make_unique<DocumentData>())
{
    imp().node = &data_->document;
}

DocumentWriter::~DocumentWriter()
{
    // Handed-out writers go first, while the document their nodes belong to still exists.
    imp().children.clear();
    data_.reset();
}

DocumentFileWriter::DocumentFileWriter(const char* fileName)
{
    tinyxml2::XMLDocument& document = data().document;
    // The declaration is inserted first, so it comes before every element created later.
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"utf-8\" "));
    // A null name is stored as empty, not dereferenced.
    data().fileName = fileName ? fileName : "";
    imp().path = data().fileName;
    data().saveOnClose = true;
}

DocumentFileWriter::~DocumentFileWriter()
{
    if (data().saveOnClose)
        save();
}

bool DocumentFileWriter::save()
{
    // Cleared before writing, so the destructor does not try again even after a failed save.
    data().saveOnClose = false;
    const tinyxml2::XMLDocument& document = data().document;
    const std::string error = writeFileAtomically(nativePath(data().fileName), [&document](std::FILE* file) {
        tinyxml2::XMLPrinter printer(file);
        document.Print(&printer);
        // The lambda always returns true. Write errors show up through the ferror, fflush and
        // fsync checks in printAndClose.
        return true;
    });
    if (error.empty())
        return true;
    // The same message goes to both the debug log and standard error; the program keeps running.
    debugLog("XML: could not save \"%s\": %s\n", data().fileName.c_str(), error.c_str());
    std::fprintf(stderr, "XML: could not save \"%s\": %s\n", data().fileName.c_str(), error.c_str());
    return false;
}

} // namespace Serializer
