/*
 * Finds child elements by position with childElementAt, which reuses walkElement and walkIndex so
 * that reading children in order costs one sibling step each. handOut wraps a found element in a
 * new reader and appends it to children, which moves the cursor on by one. nextChild and child
 * both find elements this way. readDouble, readColor and text look only at the node's first child,
 * and only when that child is text.
 */
#include "serializer/element_reader.h"

#include "serializer/element_imp.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace Serializer {
namespace {

tinyxml2::XMLElement* findNamedFrom(tinyxml2::XMLElement* element, const char* name)
{
    for (; element != nullptr; element = element->NextSiblingElement()) {
        // An element's Value() is its tag name, compared byte for byte.
        if (std::strcmp(element->Value(), name) == 0)
            return element;
    }
    return nullptr;
}

// The text of the node's first child, or null when that is not text.
const char* firstChildText(const tinyxml2::XMLNode* node)
{
    if (node == nullptr || node->FirstChild() == nullptr)
        return nullptr;
    const tinyxml2::XMLText* text = node->FirstChild()->ToText();
    return text ? text->Value() : nullptr;
}

} // namespace

ElementReader::ElementReader(Element* parent, std::string name, tinyxml2::XMLNode* node)
    : Element(parent, std::move(name), node)
{
}

std::string ElementReader::text() const
{
    const char* text = firstChildText(node());
    return text ? std::string(text) : std::string();
}

tinyxml2::XMLElement* ElementReader::childElementAt(std::size_t index) const
{
    if (node() == nullptr)
        return nullptr;
    ElementImp& state = imp();
    // The cache can only move forward along siblings. It is used only when the wanted index is at
    // or past the cached one, so index 0 after a reset starts again from the first child.
    const bool fromCache = state.walkElement != nullptr && state.walkIndex <= index;
    tinyxml2::XMLElement* element = fromCache ? state.walkElement : node()->FirstChildElement();
    std::size_t position = fromCache ? state.walkIndex : 0;
    for (; element != nullptr && position < index; ++position)
        element = element->NextSiblingElement();
    // The cache changes only when an element is found, so a search past the end keeps the last
    // valid position.
    if (element != nullptr) {
        state.walkElement = element;
        state.walkIndex = position;
    }
    return element;
}

ElementReader* ElementReader::handOut(tinyxml2::XMLNode* childNode, const char* childName)
{
    // Appending raises the cursor by one. The children vector owns the reader, and the returned
    // pointer stays valid until a reset.
    boost::shared_ptr<ElementReader> reader(new ElementReader(this, childName, childNode));
    imp().children.push_back(reader);
    return reader.get();
}

ElementReader* ElementReader::nextChild()
{
    // With two readers handed out, this returns the element at index 2, the third child element.
    tinyxml2::XMLElement* element = childElementAt(imp().children.size());
    return element ? handOut(element, element->Value()) : nullptr;
}

ElementReader* ElementReader::child(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The cursor rises by one however many elements the search skipped. With children a, b, c and
    // cursor 0, child("c") hands out c and nextChild then returns b.
    tinyxml2::XMLElement* found = findNamedFrom(childElementAt(imp().children.size()), name);
    if (found == nullptr) {
        // The reset destroys every earlier reader. If the second search also fails, none are left.
        resetChildren();
        found = findNamedFrom(childElementAt(0), name);
    }
    return found ? handOut(found, name) : nullptr;
}

void ElementReader::resetChildren()
{
    imp().children.clear();
}

bool ElementReader::readDouble(double* out) const
{
    const char* text = firstChildText(node());
    if (text == nullptr)
        return false;
    // strtod takes the leading number and ignores the rest: "12.5px" gives 12.5, and text with no
    // number gives 0 but still returns true.
    const double value = std::strtod(text, nullptr);
    if (out != nullptr)
        *out = value;
    return true;
}

bool ElementReader::readColor(std::uint32_t* out) const
{
    const char* text = firstChildText(node());
    if (text == nullptr)
        return false;
    if (*text == '#')
        ++text;
    // The base 16 parse turns "#FF8000FF" into 0xFF8000FF. Any text after the digits is ignored.
    const auto value = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
    if (out != nullptr)
        *out = value;
    return true;
}

} // namespace Serializer
