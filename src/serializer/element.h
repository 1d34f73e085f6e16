// A node of an XML document as the serializer hands it out. Every element
// owns the child elements it has handed out (in hand-out order); the plain
// pointers the creating operations return stay valid until the children are
// reset or the element is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLNode;
}

namespace Serializer {

struct ElementImp;

class Element {
public:
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The element's name; empty for a document.
    const std::string& name() const;
    // The parser's node this element stands for (the document itself for a
    // document reader or writer).
    tinyxml2::XMLNode* node() const;
    // The file name of a document file reader or writer; empty otherwise.
    const std::string& path() const;
    // The element that handed this one out; null for documents.
    Element* parent() const;
    // How many children this element has handed out (a reader's cursor).
    std::size_t childCount() const;

protected:
    Element(Element* parent, std::string name, tinyxml2::XMLNode* node);
    ElementImp& imp() const { return *imp_; }

private:
    std::unique_ptr<ElementImp> imp_;
};

} // namespace Serializer
