// Number and colour formats of the writers, and where they put their text.
#include "serializer/document_writer.h"
#include "serializer/element_writer.h"
#include "serializer/exception.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <string>

namespace {

using Serializer::DocumentWriter;
using Serializer::ElementWriter;

// The document printed compactly (no indentation), for comparisons.
std::string compact(const DocumentWriter& writer)
{
    // With a null file and compact mode on, the printer collects the text in memory without
    // indentation, and Accept walks the writer's whole node tree into it.
    tinyxml2::XMLPrinter printer(nullptr, true);
    writer.node()->Accept(&printer);
    return printer.CStr();
}

struct NumberCase {
    double value;
    const char* text;
};

// Every value is rounded to exactly four decimals in fixed notation: 1.23456789 becomes 1.2346,
// -0.00004 keeps its sign as -0.0000, and 1e20 is written with all its digits rather than as an
// exponent.
const NumberCase kNumberCases[] = {
    {0.5, "0.5000"},
    {-3.0, "-3.0000"},
    {123.456, "123.4560"},
    {1.25, "1.2500"},
    {1.23456789, "1.2346"},
    {-0.00004, "-0.0000"},
    {0.0, "0.0000"},
    {1e20, "100000000000000000000.0000"},
};

TEST(ElementWriter, NumbersGetFourDecimalsInTheElementItself)
{
    for (const NumberCase& testCase : kNumberCases) {
        DocumentWriter writer;
        // createChild returns a pointer to the new child writer, and writeDouble puts the number
        // as text directly inside that element, with no wrapper child.
        writer.createChild("x")->writeDouble(testCase.value);
        EXPECT_EQ(compact(writer), std::string("<x>") + testCase.text + "</x>");
    }
}

TEST(ElementWriter, HugeNumbersAreWrittenWhole)
{
    DocumentWriter writer;
    writer.createChild("x")->writeDouble(-1e300);
    // The first child of the document node is the element x, and its first child is the text node
    // holding the number.
    const std::string text = writer.node()->FirstChild()->FirstChild()->Value();
    // Fixed notation gives "-1", then 300 more digits, then ".0000", which is 2 + 300 + 5 = 307
    // characters; only the length and the two ends are checked, so the digits in between are not
    // pinned.
    EXPECT_EQ(text.size(), std::string("-1").size() + 300 + std::string(".0000").size());
    EXPECT_EQ(text.substr(0, 2), "-1");
    EXPECT_EQ(text.substr(text.size() - 5), ".0000");
}

struct ColorCase {
    std::uint32_t value;
    const char* text;
};

// The value is padded with zeros to eight upper-case hex digits after '#': 0xABC becomes
// #00000ABC, and a zero value still gives all eight digits.
const ColorCase kColorCases[] = {
    {0x0, "#00000000"},
    {0xABC, "#00000ABC"},
    {0x12345678, "#12345678"},
    {0xDEADBEEF, "#DEADBEEF"},
    {0xFFFFFFFF, "#FFFFFFFF"},
    {0x0F000000, "#0F000000"},
};

TEST(ElementWriter, ColorsGoToAColorChildAsEightUpperCaseDigits)
{
    for (const ColorCase& testCase : kColorCases) {
        DocumentWriter writer;
        writer.createChild("c")->writeColor(testCase.value);
        EXPECT_EQ(compact(writer), std::string("<c><color>") + testCase.text + "</color></c>");
        // colorText on its own gives the same string that writeColor puts into the color child.
        EXPECT_EQ(Serializer::colorText(testCase.value), testCase.text);
    }
}

TEST(ElementWriter, ChildrenAreAppendedInOrderAndOwnedByTheirParent)
{
    DocumentWriter writer;
    ElementWriter* point = writer.createChild("p");
    point->createChild("x")->writeDouble(1.0);
    point->createChild("y")->writeDouble(2.0);
    // A colour written to an element that already has children becomes one more child after them,
    // so p ends up with three children: x, y and color.
    point->writeColor(0xFF000000);
    writer.createChild("q");

    // q has no children and no text, so the printer writes it self-closed as <q/>.
    EXPECT_EQ(compact(writer),
              "<p><x>1.0000</x><y>2.0000</y><color>#FF000000</color></p><q/>");
    // childCount counts only direct children: the document holds p and q, while x, y and color
    // belong to p.
    EXPECT_EQ(writer.childCount(), 2u);
    EXPECT_EQ(point->childCount(), 3u);
    EXPECT_EQ(point->parent(), &writer);
    EXPECT_EQ(point->name(), "p");
}

TEST(ElementWriter, NullChildNameIsRefused)
{
    DocumentWriter writer;
    // A null name throws Serializer::Exception, and no half-made child is left in the document.
    EXPECT_THROW(writer.createChild(nullptr), Serializer::Exception);
    EXPECT_EQ(writer.childCount(), 0u);
}

} // namespace
