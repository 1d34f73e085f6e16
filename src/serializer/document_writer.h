// A whole XML document for writing. Its node is the document itself, so the
// children created on it are the top-level elements of the file.
#pragma once

#include "serializer/element_writer.h"

#include <memory>
#include <string>

namespace Serializer {

struct DocumentData;

class DocumentWriter : public ElementWriter {
public:
    DocumentWriter();
    // Destroys the handed-out writers, then the document.
    ~DocumentWriter() override;

protected:
    DocumentData& data() { return *data_; }

private:
    std::unique_ptr<DocumentData> data_;
};

// A document that starts with the declaration <?xml version="1.0"
// encoding="utf-8" ?> and is saved to its file when the writer
// is destroyed. Saving is atomic: a failed save leaves the previous file
// intact and is reported (debug log and standard error, naming the file);
// the run goes on.
class DocumentFileWriter : public DocumentWriter {
public:
    explicit DocumentFileWriter(const char* fileName);
    explicit DocumentFileWriter(const std::string& fileName) : DocumentFileWriter(fileName.c_str()) {}
    ~DocumentFileWriter() override;

    // Saves now instead of on destruction; true when the file was written.
    bool save();
};

} // namespace Serializer
