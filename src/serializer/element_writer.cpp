/*
 * Appends to a writer's node. createChild makes a new element in the same document, adds it as the
 * last child, wraps it and keeps it in children. writeDouble adds text to the node itself, while
 * writeColor adds a "color" child holding the fixed-width form that colorText makes and readColor
 * parses.
 */
#include "serializer/element_writer.h"

#include "serializer/element_imp.h"
#include "serializer/exception.h"

#include <tinyxml2.h>

#include <cfloat>
#include <cstdio>

namespace Serializer {
namespace {

// "%4.4f" of the largest double: a sign, 309 digits, a point and four decimals.
constexpr std::size_t kNumberTextSize = DBL_MAX_10_EXP + 16;

} // namespace

std::string colorText(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Nine characters: "#" and eight digits, so leading zeros are kept.
    std::string text(9, '0');
    text[0] = '#';
    // The lowest nibble goes last and each step shifts the value right by four. 0xFF8000 gives
    // "#00FF8000".
    for (int digit = 8; digit >= 1; --digit) {
        text[static_cast<std::size_t>(digit)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

ElementWriter::ElementWriter(Element* parent, std::string name, tinyxml2::XMLNode* node)
    : Element(parent, std::move(name), node)
{
}

ElementWriter* ElementWriter::createChild(const char* name)
{
    if (name == nullptr)
        throw Exception("createChild: the element name is null.");
    // The element is created by this node's document and then inserted, so it belongs to the same
    // tree.
    tinyxml2::XMLElement* element = node()->GetDocument()->NewElement(name);
    node()->InsertEndChild(element);
    boost::shared_ptr<ElementWriter> writer(new ElementWriter(this, name, element));
    imp().children.push_back(writer);
    return writer.get();
}

void ElementWriter::writeDouble(double value)
{
    char text[kNumberTextSize];
    // Always four decimals, 3 gives "3.0000". The buffer is sized for the widest double, so
    // nothing is cut off.
    std::snprintf(text, sizeof text, "%4.4f", value);
    node()->InsertEndChild(node()->GetDocument()->NewText(text));
}

void ElementWriter::writeColor(std::uint32_t value)
{
    // The colour goes in a child element of its own, not as text on this element.
    tinyxml2::XMLNode* color = createChild("color")->node();
    color->InsertEndChild(color->GetDocument()->NewText(colorText(value).c_str()));
}

} // namespace Serializer
