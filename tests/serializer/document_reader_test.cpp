// Loading files: parse errors, includes and the folder they resolve against.
#include "platform/message_queue.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"
#include "serializer/include_resolver.h"
#include "serializer/load_document.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace {

using Serializer::DocumentFileReader;
using Serializer::ElementReader;

// The fixture folder comes from a macro supplied at compile time. Fixtures for these tests sit in
// its serializer subfolder.
const std::string kFixtures = std::string(TAVLIN_FIXTURES_DIR) + "/serializer";

// The tree below a node printed compactly, for comparisons.
std::string compact(const tinyxml2::XMLNode* node)
{
    // A printer with no file and compact mode set prints into memory without indentation, so whole
    // trees compare as single strings.
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

std::string rootOf(const DocumentFileReader& reader)
{
    // The document's first child element is its root. A document with no element gives "".
    const tinyxml2::XMLElement* root = reader.node()->FirstChildElement();
    return root ? compact(root) : "";
}

// The message raised by loading, or "" when loading succeeded.
struct Failure {
    std::string message;
    // The file name carried by the exception, checked to match the name that was loaded.
    std::string fileName;
};

// The reader is built only to be thrown away. Only Serializer::Exception is caught, so any other
// exception still fails the test.
Failure loadFailure(const std::string& fileName)
{
    try {
        DocumentFileReader reader(fileName);
    } catch (const Serializer::Exception& error) {
        return {error.what(), error.fileName()};
    }
    return {};
}

TEST(DocumentFileReader, TopLevelElementsAreTheDocumentsChildren)
{
    ScratchDir dir;
    // The file has three top-level elements and no single root. The reader still hands each one
    // out as a child of the document.
    dir.write("cam0.xml", "<wp><t>0.0000</t></wp>\n<wp><t>40.0000</t></wp>\n<wp><t>80.0000</t></wp>\n");
    DocumentFileReader reader(dir.path("cam0.xml"));
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(reader.path(), dir.path("cam0.xml"));
    // The reader for the document itself has an empty name.
    EXPECT_EQ(reader.name(), "");
    int count = 0;
    while (ElementReader* waypoint = reader.nextChild()) {
        EXPECT_EQ(waypoint->name(), "wp");
        ++count;
    }
    EXPECT_EQ(count, 3);
}

TEST(DocumentFileReader, AcceptsEitherSeparatorAndDoubledOnes)
{
    ScratchDir dir;
    dir.write("fx/parts.xml", "<parts><intro/></parts>");
    // A backslash, a doubled slash and a plain slash all name the same file.
    for (const std::string& name : {dir.path("fx\\parts.xml"), dir.path("fx//parts.xml"), dir.path("fx/parts.xml")}) {
        DocumentFileReader reader(name);
        EXPECT_NE(reader.child("parts"), nullptr) << name;
    }
}

TEST(DocumentFileReader, UnreadableFilesThrowTheParseErrorWithLineAndFileName)
{
    ScratchDir dir;
    dir.write("empty.xml", "");
    dir.write("unclosed.xml", "<a>\n  <b>\n</a>\n");
    dir.write("folder/inside.xml", "<a/>");
    // The length of 7 keeps the embedded NUL byte and the one after it in the file.
    dir.write("garbage.xml", std::string("<a>\xff\xfe\x00\x01", 7));

    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {dir.path("missing.xml"), "\"Cannot open the file (No such file or directory).\" on line: 0"},
        {dir.path("folder"), "\"Cannot open the file (not a regular file).\" on line: 0"},
        {"/dev/null", "\"Cannot open the file (not a regular file).\" on line: 0"},
        {dir.path("garbage.xml"), "\"Error reading Element value.\" on line: 1"},
        {dir.path("empty.xml"), "\"Document empty.\" on line: 0"},
        {kFixtures + "/malformed.xml", "\"Error reading end tag. (XMLElement name=force_res_x)\" on line: 4"},
        {dir.path("unclosed.xml"), "\"Error reading end tag. (XMLElement name=b)\" on line: 2"},
    };
    for (const Case& c : cases) {
        const Failure failure = loadFailure(c.file);
        EXPECT_EQ(failure.message, c.message) << c.file;
        EXPECT_EQ(failure.fileName, c.file);
    }
}

// A null name throws nothing. It prints a message, posts the quit message and leaves an empty
// document without an error flag.
TEST(DocumentFileReader, NullFileNameIsReportedAndLeavesAnEmptyDocument)
{
    testing::internal::CaptureStderr();
    DocumentFileReader reader(nullptr);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("XML: Filename was NULL."), std::string::npos) << shown;
    EXPECT_TRUE(quitMessagePosted());
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(reader.nextChild(), nullptr);
}

// The fixture scene includes files that include further files. All three spellings of its path
// must expand to the same tree.
TEST(DocumentFileReader, IncludesNestAndResolveAgainstTheLoadingFilesFolder)
{
    const std::string expected =
        "<scene><name>main</name><part><value>2.5000</value><leaf>top</leaf></part><after>1.0000</after></scene>";
    for (const std::string& name : {kFixtures + "/includes/scene.xml", kFixtures + "\\includes\\scene.xml",
                                    kFixtures + "//includes//scene.xml"}) {
        DocumentFileReader reader(name);
        EXPECT_EQ(rootOf(reader), expected) << name;
    }
}

// An href starting with a slash or a backslash resolves against the folder of the including file,
// here data. Each include is replaced by the included root element at whatever depth it stands.
// Including the same file twice gives two copies.
TEST(DocumentFileReader, IncludesIsReplacedInPlaceWhereverItStands)
{
    ScratchDir dir;
    dir.write("data/part.xml", "<part>p</part>");
    // Of the included file, only its root element is taken: the comment and the second element are
    // dropped.
    dir.write("data/second.xml", "<!-- only the root element is taken --><second/><ignored/>");
    dir.write("data/scene.xml",
              "<scene><xi:include href='/part.xml'/>"
              "<deep><deeper><xi:include href='\\second.xml'/><x/></deeper></deep>"
              "<xi:include href='/part.xml'/></scene>");
    DocumentFileReader reader(dir.path("data/scene.xml"));
    EXPECT_EQ(rootOf(reader),
              "<scene><part>p</part><deep><deeper><second/><x/></deeper></deep><part>p</part></scene>");
}

// With the working folder set to the scratch root, both the relative file name and the bare href
// resolve there.
TEST(DocumentFileReader, HrefWithoutSeparatorNamesAFileOfTheWorkingFolder)
{
    ScratchDir dir;
    dir.write("part.xml", "<part>here</part>");
    dir.write("scene.xml", "<scene><xi:include href=\"part.xml\"/></scene>");
    WorkingDirectory inside(dir.root());
    DocumentFileReader reader("scene.xml");
    EXPECT_EQ(rootOf(reader), "<scene><part>here</part></scene>");
}

// An include that is itself the root is not expanded and stays as written.
TEST(DocumentFileReader, RootIncludeIsLeftAlone)
{
    ScratchDir dir;
    dir.write("part.xml", "<part/>");
    dir.write("scene.xml", "<xi:include href=\"/part.xml\"/>");
    DocumentFileReader reader(dir.path("scene.xml"));
    EXPECT_EQ(rootOf(reader), "<xi:include href=\"/part.xml\"/>");
}

// Each bad include is printed and posts the quit message. The include element is removed while its
// siblings a and b stay in place.
TEST(DocumentFileReader, BadIncludesAreReportedRemovedAndTheRestLoads)
{
    ScratchDir dir;
    dir.write("broken.xml", "<a><b></a>");
    dir.write("rootless.xml", "<?xml version=\"1.0\" ?><!-- no element -->");

    struct Case {
        const char* include;
        const char* shown;
    };
    const Case cases[] = {
        {"<xi:include href='/nothere.xml'/>", "/nothere.xml\": Cannot open the file (No such file or directory)."},
        {"<xi:include href='/broken.xml'/>", "/broken.xml\": Error reading end tag. (XMLElement name=b) on line: 1"},
        {"<xi:include href='/rootless.xml'/>", "/rootless.xml\": The included file has no root element."},
        {"<xi:include/>", "XML: An xi:include element has no href attribute."},
        {"<xi:include href=''/>", "Cannot open the file (not a regular file)."},
    };
    for (const Case& c : cases) {
        dir.write("scene.xml", std::string("<scene><a/>") + c.include + "<b/></scene>");
        testing::internal::CaptureStderr();
        DocumentFileReader reader(dir.path("scene.xml"));
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.include << " showed: " << shown;
        EXPECT_TRUE(quitMessagePosted());
        EXPECT_EQ(rootOf(reader), "<scene><a/><b/></scene>") << c.include;
    }
}

TEST(DocumentFileReader, FileIncludingItselfStopsWithAMessage)
{
    ScratchDir dir;
    // Every expansion of loop.xml brings another include of itself one level deeper. Only the
    // depth limit ends the chain.
    dir.write("loop.xml", "<loop><n/><xi:include href=\"/loop.xml\"/></loop>");
    testing::internal::CaptureStderr();
    DocumentFileReader reader(dir.path("loop.xml"));
    const std::string shown = testing::internal::GetCapturedStderr();
    // Each copy lies one level deeper: the depth limit ends the chain.
    EXPECT_NE(shown.find("loop.xml\": Included there, its elements would be nested deeper than 64 levels."),
              std::string::npos) << shown;
    EXPECT_TRUE(quitMessagePosted());

    // The expansion stopped: a finite chain of copies without includes.
    int depth = 0;
    // The walk goes down one loop element per level and checks that no include is left at any
    // level.
    for (const tinyxml2::XMLElement* loop = reader.node()->FirstChildElement(); loop != nullptr;
         loop = loop->FirstChildElement("loop")) {
        EXPECT_EQ(loop->FirstChildElement("xi:include"), nullptr);
        ++depth;
    }
    // With the limit of 64 shown in the message, the chain holds 63 loop elements.
    EXPECT_EQ(depth, Serializer::kMaxElementDepth - 1);
}

TEST(DocumentFileReader, IncludesThatKeepMultiplyingStopAfterTheLimit)
{
    // Two includes of itself per level: the copies would double with every
    // level; the count of includes ends it long before the depth does.
    ScratchDir dir;
    // Two self-includes per level would double the copies at every level. The limit of 256
    // includes stops the expansion well before the depth limit would.
    dir.write("twice.xml", "<t><xi:include href=\"/twice.xml\"/><xi:include href=\"/twice.xml\"/></t>");
    testing::internal::CaptureStderr();
    DocumentFileReader reader(dir.path("twice.xml"));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("More than 256 includes; does a file include itself? Last include: /twice.xml"),
              std::string::npos) << shown;
    EXPECT_TRUE(quitMessagePosted());
}

// The given number of nested <a> elements wraps inner; for example, nested(2, "x") is
// "<a><a>x</a></a>".
std::string nested(int levels, const std::string& inner = {})
{
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += "<a>";
    xml += inner;
    for (int i = 0; i < levels; ++i)
        xml += "</a>";
    return xml;
}

TEST(DocumentFileReader, NestingIsRefusedBeyondTheLimitBeforeAnyRecursionCanOverflow)
{
    ScratchDir dir;
    // Exactly kMaxElementDepth levels is allowed, and one more is refused.
    dir.write("deepest.xml", nested(Serializer::kMaxElementDepth));
    dir.write("too_deep.xml", nested(Serializer::kMaxElementDepth + 1));
    // Tens of thousands of levels, one per line: the line of the first
    // element too deep is named.
    std::string flood;
    for (int i = 0; i < 50000; ++i)
        flood += "<a>\n";
    dir.write("flood.xml", flood);

    EXPECT_EQ(loadFailure(dir.path("deepest.xml")).message, "");
    const std::string refused = "\"Elements are nested deeper than 64 levels.\" on line: ";
    EXPECT_EQ(loadFailure(dir.path("too_deep.xml")).message, refused + "1");
    // The parser refuses the flood itself, at its own limit (near 100
    // levels), before its recursion goes any deeper.
    const std::string flooded = loadFailure(dir.path("flood.xml")).message;
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the refusal text.
    EXPECT_EQ(flooded.rfind(refused, 0), 0u) << flooded;
    EXPECT_LE(std::stoi(flooded.substr(refused.size())), 100) << flooded;
}

TEST(DocumentFileReader, IncludesThatWouldNestTooDeepAreRefusedWhereTheyStand)
{
    ScratchDir dir;
    // Both included files are 63 levels deep. fits.xml lands under the root at level 1 and reaches
    // exactly 64. deep.xml sits under b at level 2 and would reach 65, so only deep.xml is refused
    // and removed.
    dir.write("data/fits.xml", nested(Serializer::kMaxElementDepth - 1));
    dir.write("data/deep.xml", nested(Serializer::kMaxElementDepth - 1));
    // The root is level 1: a file of 63 levels fits below it, not below a
    // further element.
    dir.write("data/scene.xml", "<scene><xi:include href='/fits.xml'/><b><xi:include href='/deep.xml'/></b></scene>");
    testing::internal::CaptureStderr();
    DocumentFileReader reader(dir.path("data/scene.xml"));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("deep.xml\": Included there, its elements would be nested deeper than 64 levels."),
              std::string::npos) << shown;
    EXPECT_EQ(shown.find("fits.xml"), std::string::npos) << shown;
    EXPECT_TRUE(quitMessagePosted());
    // elementDepth over the document gives 64, contributed by the included fits.xml.
    EXPECT_EQ(Serializer::elementDepth(reader.node()), Serializer::kMaxElementDepth);
    // (An empty element prints as <a/>.)
    EXPECT_EQ(rootOf(reader), "<scene>" + nested(Serializer::kMaxElementDepth - 2, "<a/>") + "<b/></scene>");
}

TEST(DocumentFileReader, HugeFilesAndFloodsOfTagsAreRefusedBeforeParsing)
{
    ScratchDir dir;
    // The content is kMaxXmlFileBytes plus seven bytes of tags, just over the size limit.
    dir.write("huge.xml", "<a>" + std::string(Serializer::kMaxXmlFileBytes, 'x') + "</a>");
    // One '<' more than kMaxXmlTags is refused before any parsing. This holds even though the text
    // is not XML.
    dir.write("tags.xml", std::string(Serializer::kMaxXmlTags + 1, '<'));
    EXPECT_EQ(loadFailure(dir.path("huge.xml")).message, "\"The file is larger than 16 MiB.\" on line: 0");
    EXPECT_EQ(loadFailure(dir.path("tags.xml")).message, "\"The file holds more than 1048576 tags.\" on line: 0");
}

// parseDocument takes a string_view and its result reports ok() and a description.
TEST(ParseDocument, ReadsOnlyTheBytesItIsGiven)
{
    // The bytes after the given length would complete the document; they
    // must not be looked at (no terminator is needed either).
    const std::string buffer = "<a>text</a><b/>";
    tinyxml2::XMLDocument document;
    // The first 9 bytes, "<a>text</", end inside a tag and fail. The first 11 bytes form
    // "<a>text</a>", and the "<b/>" beyond them is never seen.
    EXPECT_FALSE(Serializer::parseDocument(document, std::string_view(buffer).substr(0, 9)).ok());
    EXPECT_TRUE(Serializer::parseDocument(document, std::string_view(buffer).substr(0, 11)).ok());
    EXPECT_EQ(compact(&document), "<a>text</a>");
    // An empty view gives the same "Document empty." as an empty file.
    EXPECT_EQ(Serializer::parseDocument(document, {}).description, "Document empty.");
}

} // namespace
