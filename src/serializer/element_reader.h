// Reading side of the serializer. A reader walks the child elements of its
// node with a cursor that is the number of child readers it has handed out:
// `nextChild` hands out the child element at the cursor, `child` looks for a
// name from the cursor on and, failing that, resets and looks again from the
// first child. Resetting destroys the readers handed out before.
#pragma once

#include "serializer/element.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace Serializer {

class ElementReader : public Element {
public:
    ElementReader(Element* parent, std::string name, tinyxml2::XMLNode* node);

    // The child element at the cursor, or null (nothing changes) when there
    // is none. Text, comments and other non-element nodes are skipped.
    ElementReader* nextChild();
    // The first child element named `name` (exact, case-sensitive) at or
    // after the cursor; else, after resetChildren, the first one from the
    // start; else null with no children left.
    ElementReader* child(const char* name);
    void resetChildren();

    // The number, or colour ("#" optional, hexadecimal), in the text that is
    // this element's first child. False, and *out untouched, when the first
    // child is missing or is not text. `out` may be null.
    bool readDouble(double* out) const;
    bool readColor(std::uint32_t* out) const;
    // The text that is this element's first child; empty when there is none.
    std::string text() const;

private:
    tinyxml2::XMLElement* childElementAt(std::size_t index) const;
    ElementReader* handOut(tinyxml2::XMLNode* childNode, const char* childName);
};

} // namespace Serializer
