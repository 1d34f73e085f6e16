// Saving documents: the printed form, round trips through files, and atomic
// replacement of the file on disk.
#include "serializer/document_reader.h"
#include "serializer/document_writer.h"
#include "serializer/serializable.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using Serializer::DocumentFileReader;
using Serializer::DocumentFileWriter;
using Serializer::ElementReader;
using Serializer::ElementWriter;

// A persistent object of the usual shape: a vector, a size and a colour.
struct Point : Serializer::Serializable {
    // Position and size are written as doubles, each with four decimals in the saved text.
    double x = 0, y = 0, z = 0, size = 0;
    // Written as "#" followed by eight hex digits.
    std::uint32_t color = 0;

    // The writer given here is the parent, and a new p element is created under it. read instead
    // receives the p element itself.
    void write(ElementWriter* writer) override
    {
        ElementWriter* point = writer->createChild("p");
        ElementWriter* position = point->createChild("pos");
        position->createChild("x")->writeDouble(x);
        position->createChild("y")->writeDouble(y);
        position->createChild("z")->writeDouble(z);
        point->createChild("s")->writeDouble(size);
        // writeColor places a nested color element inside c, as the expected print below shows.
        point->createChild("c")->writeColor(color);
    }

    void read(ElementReader* reader) override
    {
        ElementReader* position = reader->child("pos");
        position->child("x")->readDouble(&x);
        position->child("y")->readDouble(&y);
        position->child("z")->readDouble(&z);
        reader->child("s")->readDouble(&size);
        // Reading mirrors the nested form of writeColor, so the value is taken from the color
        // child of c.
        reader->child("c")->child("color")->readColor(&color);
    }
};

// The writer saves when it is destroyed. The print uses four-space indentation and four-decimal
// numbers, and empty elements are self-closed.
TEST(DocumentFileWriter, SavesTheStandardPrintWhenDestroyed)
{
    ScratchDir dir;
    {
        DocumentFileWriter writer(dir.path("strokes.xml"));
        ElementWriter* strokes = writer.createChild("strokes");
        ElementWriter* stroke = strokes->createChild("stroke");
        Point point;
        point.x = 1.25;
        point.color = 0xFF00FF00;
        point.write(stroke);
        strokes->createChild("empty");
        // The folder stays empty until the writer goes out of scope.
        EXPECT_TRUE(dir.list().empty()) << "nothing is written before the writer goes";
    }
    EXPECT_EQ(dir.read("strokes.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
              "<strokes>\n"
              "    <stroke>\n"
              "        <p>\n"
              "            <pos>\n"
              "                <x>1.2500</x>\n"
              "                <y>0.0000</y>\n"
              "                <z>0.0000</z>\n"
              "            </pos>\n"
              "            <s>0.0000</s>\n"
              "            <c>\n"
              "                <color>#FF00FF00</color>\n"
              "            </c>\n"
              "        </p>\n"
              "    </stroke>\n"
              "    <empty/>\n"
              "</strokes>\n");
}

TEST(DocumentFileWriter, DeclarationHasVersionAndEncoding)
{
    // A writer with no file name still builds its declaration. save then reports failure on
    // stderr, which is captured and discarded.
    DocumentFileWriter writer(static_cast<const char*>(nullptr));
    const tinyxml2::XMLDeclaration* declaration = writer.node()->FirstChild()->ToDeclaration();
    ASSERT_NE(declaration, nullptr);
    EXPECT_STREQ(declaration->Value(), "xml version=\"1.0\" encoding=\"utf-8\" ");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.save());
    testing::internal::GetCapturedStderr();
}

TEST(DocumentFileWriter, WrittenDocumentsReadBackTheSameValues)
{
    std::vector<Point> points(3);
    // Resets the first point to all zeros.
    points[0] = {};
    points[1].x = -3;
    points[1].y = 123.456;
    points[1].z = 0.5;
    points[1].size = 7.25;
    points[1].color = 0xABC;
    // Large, small and negative numbers and the full colour range must survive the four-decimal
    // text. 123.456 becomes "123.4560", and 0xABC becomes "#00000ABC".
    points[2].x = 1e6;
    points[2].y = -0.0001;
    points[2].color = 0xFFFFFFFF;

    ScratchDir dir;
    {
        DocumentFileWriter writer(dir.path("cam1.xml"));
        for (Point& point : points)
            point.write(&writer);  // several top-level elements, as camera paths are saved
    }
    DocumentFileReader reader(dir.path("cam1.xml"));
    for (const Point& expected : points) {
        ElementReader* element = reader.nextChild();
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->name(), "p");
        Point got;
        got.read(element);
        EXPECT_DOUBLE_EQ(got.x, expected.x);
        EXPECT_DOUBLE_EQ(got.y, expected.y);
        EXPECT_DOUBLE_EQ(got.z, expected.z);
        EXPECT_DOUBLE_EQ(got.size, expected.size);
        EXPECT_EQ(got.color, expected.color);
    }
    EXPECT_EQ(reader.nextChild(), nullptr);
}

TEST(DocumentFileWriter, ReplacesAnExistingFileKeepingItsModeAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    dir.write("cam0.xml", "old");
    // A mode other than the default, so the test can tell whether the replacement file kept it.
    ASSERT_EQ(::chmod(dir.path("cam0.xml").c_str(), 0640), 0);
    {
        DocumentFileWriter writer(dir.path("cam0.xml"));
        writer.createChild("wp");
    }
    EXPECT_EQ(dir.read("cam0.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<wp/>\n");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"cam0.xml"});
    struct stat status {};
    ASSERT_EQ(::stat(dir.path("cam0.xml").c_str(), &status), 0);
    // Masking with 0777 compares only the permission bits and ignores the file-type bits.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Makes every write past `bytes` fail, as a full disk does.
class FileSizeLimit {
public:
    // RLIMIT_FSIZE makes writes past the limit fail. SIGXFSZ is ignored so that such a write
    // returns an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Only the soft limit changes; the hard limit is kept from the previous settings.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores both the limit and the signal handler in place when the guard leaves scope.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copying is disabled so that the old limit and handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Two thousand points print to far more than the 4096 bytes that the limit allows.
void writeManyPoints(DocumentFileWriter& writer)
{
    ElementWriter* strokes = writer.createChild("strokes");
    for (int i = 0; i < 2000; ++i) {
        Point point;
        point.x = i;
        point.write(strokes);
    }
}

TEST(DocumentFileWriter, FailedWriteKeepsTheOldFileAndIsReported)
{
    ScratchDir dir;
    const std::string good = "<?xml version=\"1.0\" ?>\n<strokes><stroke/></strokes>\n";
    dir.write("strokes.xml", good);

    testing::internal::CaptureStderr();
    bool saved = true;
    {
        DocumentFileWriter writer(dir.path("strokes.xml"));
        writeManyPoints(writer);
        // The limit starts after the document is built and before save, so only writing the file
        // hits it.
        FileSizeLimit diskFull(4096);
        saved = writer.save();
    }
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(saved);
    // The old file is still whole after the failed save and after the writer's destruction, and no
    // temporary file remains.
    EXPECT_EQ(dir.read("strokes.xml"), good);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"strokes.xml"});
    EXPECT_NE(reported.find("could not save \"" + dir.path("strokes.xml") + "\""), std::string::npos) << reported;
}

TEST(DocumentFileWriter, SaveFailuresOnDestructionAreReportedAndLeaveNothingBehind)
{
    ScratchDir dir;
    // A folder now stands where the first target file should go.
    dir.write("taken/inside.xml", "a directory stands where the file should go");

    struct Case {
        std::string target;
        const char* why;
    };
    const Case cases[] = {
        {dir.path("taken"), "cannot replace the file"},
        {dir.path("no/such/folder/cam3.xml"), "cannot create a temporary file beside it"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        {
            DocumentFileWriter writer(c.target);
            writer.createChild("wp");
        }
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("could not save \"" + c.target + "\": " + c.why), std::string::npos) << reported;
        // Neither failure leaves a file behind, in the scratch root or inside the folder.
        EXPECT_EQ(dir.list(), std::vector<std::string>{"taken"});
        EXPECT_EQ(dir.list("taken"), std::vector<std::string>{"inside.xml"});
    }
}

TEST(DocumentFileWriter, ExplicitSaveWritesOnceAndTakesWindowsSeparators)
{
    ScratchDir dir;
    dir.write("frames/keep.txt", "");
    {
        // The backslash in the name stands for a folder separator, so the file goes into frames.
        DocumentFileWriter writer(dir.path("frames\\cam2.xml"));
        writer.createChild("wp");
        EXPECT_TRUE(writer.save());
        // After an explicit save, the destructor does not write again, so this late element never
        // reaches the file.
        writer.createChild("late");
    }
    EXPECT_EQ(dir.read("frames/cam2.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<wp/>\n");
}

} // namespace
