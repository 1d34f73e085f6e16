// A whole XML document for reading. Its node is the document itself, so its
// children are the top-level elements of the file (a file may hold several).
#pragma once

#include "serializer/element_reader.h"

#include <memory>
#include <string>

namespace Serializer {

struct DocumentData;

class DocumentReader : public ElementReader {
public:
    DocumentReader();
    // Destroys the handed-out readers, then the document.
    ~DocumentReader() override;

    // The parser's error flag (false on every reader whose constructor returned).
    bool error() const { return error_; }

protected:
    DocumentData& data() { return *data_; }
    void setError(bool error) { error_ = error; }

private:
    bool error_ = false;
    std::unique_ptr<DocumentData> data_;
};

// Loads and parses a file (any separator: "fx\\parts.xml") and resolves its
// includes. A file that cannot be opened or parsed throws Exception with
// "\"<parser's description>\" on line: <line>" and the file's name. A null
// name shows "Filename was NULL." and requests quit; the reader then holds an
// empty document.
class DocumentFileReader : public DocumentReader {
public:
    explicit DocumentFileReader(const char* fileName);
    explicit DocumentFileReader(const std::string& fileName) : DocumentFileReader(fileName.c_str()) {}
};

} // namespace Serializer
