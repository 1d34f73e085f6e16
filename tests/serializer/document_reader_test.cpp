// Loading files: parse errors, includes and the folder they resolve against.
#include "platform/message_queue.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"
#include "serializer/include_resolver.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using Serializer::DocumentFileReader;
using Serializer::ElementReader;

const std::string kFixtures = std::string(TAVLIN_FIXTURES_DIR) + "/serializer";

// The tree below a node printed compactly, for comparisons.
std::string compact(const TiXmlNode* node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node->Accept(&printer);
    return printer.Str();
}

std::string rootOf(const DocumentFileReader& reader)
{
    const TiXmlElement* root = reader.node()->FirstChildElement();
    return root ? compact(root) : "";
}

// The message raised by loading, or "" when loading succeeded.
struct Failure {
    std::string message;
    std::string fileName;
};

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
    dir.write("cam0.xml", "<wp><t>0.0000</t></wp>\n<wp><t>40.0000</t></wp>\n<wp><t>80.0000</t></wp>\n");
    DocumentFileReader reader(dir.path("cam0.xml"));
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(reader.path(), dir.path("cam0.xml"));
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
    dir.write("garbage.xml", std::string("<a>\xff\xfe\x00\x01", 7));

    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {dir.path("missing.xml"), "\"Failed to open file\" on line: 0"},
        {dir.path("folder"), "\"Failed to open file\" on line: 0"},
        {"/dev/null", "\"Failed to open file\" on line: 0"},
        {dir.path("garbage.xml"), "\"Error reading Element value.\" on line: 0"},
        {dir.path("empty.xml"), "\"Error document empty.\" on line: 0"},
        {kFixtures + "/malformed.xml", "\"Error reading end tag.\" on line: 4"},
        {dir.path("unclosed.xml"), "\"Error reading end tag.\" on line: 3"},
    };
    for (const Case& c : cases) {
        const Failure failure = loadFailure(c.file);
        EXPECT_EQ(failure.message, c.message) << c.file;
        EXPECT_EQ(failure.fileName, c.file);
    }
}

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

TEST(DocumentFileReader, IncludesIsReplacedInPlaceWhereverItStands)
{
    ScratchDir dir;
    dir.write("data/part.xml", "<part>p</part>");
    dir.write("data/second.xml", "<!-- only the root element is taken --><second/><ignored/>");
    dir.write("data/scene.xml",
              "<scene><xi:include href='/part.xml'/>"
              "<deep><deeper><xi:include href='\\second.xml'/><x/></deeper></deep>"
              "<xi:include href='/part.xml'/></scene>");
    DocumentFileReader reader(dir.path("data/scene.xml"));
    EXPECT_EQ(rootOf(reader),
              "<scene><part>p</part><deep><deeper><second /><x /></deeper></deep><part>p</part></scene>");
}

TEST(DocumentFileReader, HrefWithoutSeparatorNamesAFileOfTheWorkingFolder)
{
    ScratchDir dir;
    dir.write("part.xml", "<part>here</part>");
    dir.write("scene.xml", "<scene><xi:include href=\"part.xml\"/></scene>");
    WorkingDirectory inside(dir.root());
    DocumentFileReader reader("scene.xml");
    EXPECT_EQ(rootOf(reader), "<scene><part>here</part></scene>");
}

TEST(DocumentFileReader, RootIncludeIsLeftAlone)
{
    ScratchDir dir;
    dir.write("part.xml", "<part/>");
    dir.write("scene.xml", "<xi:include href=\"/part.xml\"/>");
    DocumentFileReader reader(dir.path("scene.xml"));
    EXPECT_EQ(rootOf(reader), "<xi:include href=\"/part.xml\" />");
}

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
        {"<xi:include href='/nothere.xml'/>", "Failed to open file: /nothere.xml"},
        {"<xi:include href='/broken.xml'/>", "Error reading end tag.: /broken.xml"},
        {"<xi:include href='/rootless.xml'/>", "XML: Included file has no root element: /rootless.xml"},
        {"<xi:include/>", "XML: An xi:include element has no href attribute."},
        {"<xi:include href=''/>", "Failed to open file: \n"},
    };
    for (const Case& c : cases) {
        dir.write("scene.xml", std::string("<scene><a/>") + c.include + "<b/></scene>");
        testing::internal::CaptureStderr();
        DocumentFileReader reader(dir.path("scene.xml"));
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.include << " showed: " << shown;
        EXPECT_TRUE(quitMessagePosted());
        EXPECT_EQ(rootOf(reader), "<scene><a /><b /></scene>") << c.include;
    }
}

TEST(DocumentFileReader, FileIncludingItselfStopsWithAMessage)
{
    ScratchDir dir;
    dir.write("loop.xml", "<loop><n/><xi:include href=\"/loop.xml\"/></loop>");
    testing::internal::CaptureStderr();
    DocumentFileReader reader(dir.path("loop.xml"));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("does a file include itself? Last include: /loop.xml"), std::string::npos) << shown;

    // The expansion stopped: a finite chain of copies without includes.
    int depth = 0;
    for (const TiXmlElement* loop = reader.node()->FirstChildElement(); loop != nullptr;
         loop = loop->FirstChildElement("loop")) {
        EXPECT_EQ(loop->FirstChildElement("xi:include"), nullptr);
        ++depth;
    }
    EXPECT_EQ(depth, Serializer::kMaxIncludes + 1);
}

} // namespace
