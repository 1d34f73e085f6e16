// The reading cursor of child and nextChild, and number and colour reading.
#include "serializer/element_reader.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Serializer::ElementReader;

// A parsed snippet and a reader over its root element.
struct Snippet {
    // Whitespace is collapsed, and the reader over the root has no parent and the name "root".
    explicit Snippet(const char* xml)
    {
        document.Parse(xml);
        EXPECT_FALSE(document.Error()) << document.ErrorStr();
        reader = std::make_unique<ElementReader>(nullptr, "root", document.RootElement());
    }
    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    std::unique_ptr<ElementReader> reader;
};

// What a step returned: the "id" attribute of the element, or "null".
std::string idOf(const ElementReader* reader)
{
    // A null reader shows as "null". Otherwise the result is the element's name and its id
    // attribute, with "?" when the id is missing.
    if (reader == nullptr)
        return "null";
    const char* id = reader->node()->ToElement()->Attribute("id");
    return reader->name() + "#" + (id ? id : "?");
}

struct Step {
    const char* call;  // "next", "reset" or the name given to child
    const char* returns;
    // The childCount the reader reports after the step.
    std::size_t cursor;
};

struct CursorCase {
    const char* title;
    const char* xml;
    std::vector<Step> steps;
};

// Each case runs its steps in order against one reader and checks the element returned and the
// childCount after every step. childCount counts readers handed out since the last rewind, and a
// child lookup that finds nothing sets it back to 0. A lookup behind the cursor starts over from
// the front.
const CursorCase kCursorCases[] = {
    {"nextChild skips text and comments, then stays null",
     "<r><a id='0'/>text<b id='1'/><!-- note --><c id='2'/></r>",
     {{"next", "a#0", 1}, {"next", "b#1", 2}, {"next", "c#2", 3}, {"next", "null", 3}, {"next", "null", 3}}},
    {"child counts handed-out readers, not the position of the last match",
     "<r><b id='0'/><c id='1'/><b id='2'/></r>",
     {{"b", "b#0", 1}, {"b", "b#2", 2}, {"b", "b#2", 3}, {"b", "b#0", 1}}},
    {"child behind the cursor is found after a reset",
     "<r><a id='0'/><b id='1'/></r>",
     {{"b", "b#1", 1}, {"a", "a#0", 1}, {"a", "a#0", 1}}},
    {"nextChild continues at the cursor after child",
     "<r><b id='0'/><c id='1'/><b id='2'/></r>",
     {{"c", "c#1", 1}, {"next", "c#1", 2}, {"next", "b#2", 3}}},
    {"a missing child leaves no children",
     "<r><a id='0'/><b id='1'/></r>",
     {{"next", "a#0", 1}, {"next", "b#1", 2}, {"zz", "null", 0}, {"next", "a#0", 1}}},
    {"names compare exactly",
     "<r><Item id='0'/><item id='1'/><items id='2'/></r>",
     {{"item", "item#1", 1}, {"ITEM", "null", 0}, {"Item", "Item#0", 1}, {"", "null", 0}}},
    {"reset rewinds",
     "<r><a id='0'/><b id='1'/></r>",
     {{"next", "a#0", 1}, {"reset", "null", 0}, {"next", "a#0", 1}}},
    {"an element without children",
     "<r>just text</r>",
     {{"next", "null", 0}, {"a", "null", 0}}},
};

TEST(ElementReader, CursorStepsReturnTheExpectedElementsAndCursor)
{
    for (const CursorCase& testCase : kCursorCases) {
        SCOPED_TRACE(testCase.title);
        Snippet snippet(testCase.xml);
        for (std::size_t i = 0; i < testCase.steps.size(); ++i) {
            const Step& step = testCase.steps[i];
            const std::string call = step.call;
            const ElementReader* got = nullptr;
            // A reset returns nothing, so got stays null and its expected result is "null".
            if (call == "next")
                got = snippet.reader->nextChild();
            else if (call == "reset")
                snippet.reader->resetChildren();
            else
                got = snippet.reader->child(step.call);
            EXPECT_EQ(idOf(got), step.returns) << testCase.title << ", step " << i << " (" << call << ")";
            EXPECT_EQ(snippet.reader->childCount(), step.cursor) << testCase.title << ", step " << i;
        }
    }
}

TEST(ElementReader, HandedOutReadersKnowTheirParentAndDescend)
{
    Snippet snippet("<r><outer><inner>4.5</inner></outer></r>");
    ElementReader* outer = snippet.reader->child("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->parent(), snippet.reader.get());
    ElementReader* inner = outer->child("inner");
    ASSERT_NE(inner, nullptr);
    double value = 0;
    EXPECT_TRUE(inner->readDouble(&value));
    EXPECT_DOUBLE_EQ(value, 4.5);
    // A null name finds no child.
    EXPECT_EQ(outer->child(nullptr), nullptr);
}

struct ValueCase {
    const char* xml;
    bool readsDouble;
    double number;
    bool readsColor;
    std::uint32_t color;
};

// Both reads parse from the start of the first child's text and stop at the first character that
// does not fit. They still succeed with 0 when nothing parses. The colour read accepts hex with or
// without "#" in either letter case. "-3.25e2" gives 0xFFFFFFFD, which is -3 taken as 32 bits.
// When the element has no child, or its first child is not text, the reads fail.
const ValueCase kValueCases[] = {
    {"<v>1.5</v>", true, 1.5, true, 0x1},
    {"<v>-3.25e2 and more</v>", true, -325.0, true, 0xFFFFFFFD},
    {"<v>2.5e1 and more</v>", true, 25.0, true, 0x2},
    {"<v>FF00FF00</v>", true, 0.0, true, 0xFF00FF00},
    {"<v>#FF00FF00</v>", true, 0.0, true, 0xFF00FF00},
    {"<v>#00000abc</v>", true, 0.0, true, 0xABC},
    {"<v>#</v>", true, 0.0, true, 0x0},
    {"<v>words</v>", true, 0.0, true, 0x0},
    {"<v/>", false, 0, false, 0},
    {"<v><x>1</x></v>", false, 0, false, 0},
    {"<v><!-- c -->2</v>", false, 0, false, 0},
};

TEST(ElementReader, ValuesComeFromTheFirstChildTextOrLeaveTheOutputAlone)
{
    for (const ValueCase& testCase : kValueCases) {
        SCOPED_TRACE(testCase.xml);
        Snippet snippet(testCase.xml);
        // Sentinel values that show whether a failed read left its output alone.
        constexpr double kUntouchedNumber = -99.0;
        constexpr std::uint32_t kUntouchedColor = 0xDEADBEEF;
        double number = kUntouchedNumber;
        std::uint32_t color = kUntouchedColor;

        EXPECT_EQ(snippet.reader->readDouble(&number), testCase.readsDouble);
        EXPECT_EQ(snippet.reader->readColor(&color), testCase.readsColor);
        EXPECT_DOUBLE_EQ(number, testCase.readsDouble ? testCase.number : kUntouchedNumber);
        EXPECT_EQ(color, testCase.readsColor ? testCase.color : kUntouchedColor);
        // A null output only answers whether there is a value.
        EXPECT_EQ(snippet.reader->readDouble(nullptr), testCase.readsDouble);
        EXPECT_EQ(snippet.reader->readColor(nullptr), testCase.readsColor);
    }
}

TEST(ElementReader, ReaderWithoutNodeHasNoValueAndNoChildren)
{
    // A reader over no node fails every read and returns no children.
    ElementReader reader(nullptr, "none", nullptr);
    EXPECT_FALSE(reader.readDouble(nullptr));
    EXPECT_FALSE(reader.readColor(nullptr));
    EXPECT_EQ(reader.nextChild(), nullptr);
    EXPECT_EQ(reader.child("a"), nullptr);
}

} // namespace
