// Writing side of the serializer: a writer appends child elements and text to
// its node. Numbers are written as "%4.4f"; colours as a child element
// "color" holding "#" and eight upper-case hexadecimal digits.
#pragma once

#include "serializer/element.h"

#include <cstdint>

namespace Serializer {

class ElementWriter : public Element {
public:
    ElementWriter(Element* parent, std::string name, tinyxml2::XMLNode* node);

    // Appends a child element and returns its writer. `name` must not be null.
    ElementWriter* createChild(const char* name);
    // Appends the value as text to this element ("%4.4f": 1.25 -> 1.2500).
    void writeDouble(double value);
    // Appends a child "color" holding "#" and the value as eight hex digits.
    void writeColor(std::uint32_t value);
};

// "#" and eight upper-case hexadecimal digits, most significant first.
std::string colorText(std::uint32_t value);

} // namespace Serializer
