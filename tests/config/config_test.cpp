// Start-up settings and the debug log.
#include "app/config.h"
#include "app/debug_log.h"
#include "platform/debug_output.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects what is written to the debug output while it lives.
class DebugOutputRecorder {
public:
    DebugOutputRecorder()
        : previous_(setDebugOutputSink([this](const char* text) { lines.emplace_back(text); }))
    {
    }
    ~DebugOutputRecorder() { setDebugOutputSink(previous_); }
    DebugOutputRecorder(const DebugOutputRecorder&) = delete;
    DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

    std::vector<std::string> lines;

private:
    DebugOutputSink previous_;
};

// A configuration read from a file holding the given "config" children.
Config configFrom(const ScratchDir& dir, const std::string& entries)
{
    // Every test reads its settings from a real file, named as the start-up file, inside the
    // scratch directory.
    dir.write("bv_config.xml", "<?xml version=\"1.0\" ?>\n<config>" + entries + "</config>\n");
    Serializer::DocumentFileReader reader(dir.path("bv_config.xml"));
    Config config;
    config.read(&reader);
    return config;
}

TEST(Config, ReadsEntriesInOrderAndLogsEach)
{
    ScratchDir dir;
    DebugOutputRecorder log;
    // The comment is skipped, the attribute is ignored, force_res_y keeps only its own text and
    // not its child's, and elements with no text read as empty strings.
    const Config config = configFrom(dir,
        "<windowed>true</windowed><!-- comment -->"
        "<force_res_x attr='9'>1024</force_res_x>"
        "<force_res_y>768<ignored>1</ignored></force_res_y>"
        "<empty/><nested><inner>5</inner></nested>");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"windowed", "true"}, {"force_res_x", "1024"}, {"force_res_y", "768"}, {"empty", ""}, {"nested", ""}};
    EXPECT_EQ(config.entries(), expected);
    // Each entry is logged as one line in the form key:K value:V, in file order.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"key:windowed value:true\n", "key:force_res_x value:1024\n",
                                                   "key:force_res_y value:768\n", "key:empty value:\n",
                                                   "key:nested value:\n"}));
}

TEST(Config, LookupsAndDefaults)
{
    ScratchDir dir;
    const Config config = configFrom(dir,
        "<resScale>2</resScale><resScale>3</resScale>"
        "<force_res_x>1024</force_res_x><negative>-5</negative><trailing>12abc</trailing>"
        "<windowed>True</windowed><offline>true</offline><force_mouse_button>TRUE</force_mouse_button>"
        "<yes>yes</yes><one>1</one><empty></empty><Key>upper</Key>"
        "<huge>99999999999</huge><tiny>-99999999999</tiny><nan>nan</nan>");

    struct Case {
        const char* key;
        const char* text;
        int number;
        bool isTrue;
    };
    // getString gives "null" for an absent key, getInt reads a leading number (12abc gives 12),
    // and isTrue holds only for the exact lowercase text true.
    const Case cases[] = {
        {"resScale", "2", 2, false},  // the first of a repeated key wins
        {"force_res_x", "1024", 1024, false},
        {"negative", "-5", -5, false},
        {"trailing", "12abc", 12, false},
        {"windowed", "True", 0, false},
        {"offline", "true", 0, true},
        {"force_mouse_button", "TRUE", 0, false},
        {"yes", "yes", 0, false},
        {"one", "1", 1, false},
        {"empty", "", 0, false},
        {"offlineStep", "null", 0, false},  // absent
        {"key", "null", 0, false},          // keys are case-sensitive
        {"Key", "upper", 0, false},
        {"", "null", 0, false},
        // Beyond the int range: the nearest int, not atoi's undefined result.
        {"huge", "99999999999", 2147483647, false},
        {"tiny", "-99999999999", -2147483647 - 1, false},
        {"nan", "nan", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.getString(c.key), c.text) << c.key;
        EXPECT_EQ(config.getInt(c.key), c.number) << c.key;
        EXPECT_EQ(config.isTrue(c.key), c.isTrue) << c.key;
    }
}

TEST(Config, ReadingAgainReplacesTheEntries)
{
    ScratchDir dir;
    Config config = configFrom(dir, "<a>1</a><b>2</b>");
    dir.write("second.xml", "<config><b>3</b></config>");
    Serializer::DocumentFileReader reader(dir.path("second.xml"));
    config.read(&reader);
    // A second read drops the entries of the first, so a, absent from the second file, is gone.
    EXPECT_EQ(config.getString("a"), "null");
    EXPECT_EQ(config.getInt("b"), 3);
}

TEST(Config, DocumentWithoutConfigElementThrowsNamingTheFile)
{
    ScratchDir dir;
    dir.write("bv_config.xml", "<settings><windowed>true</windowed></settings>");
    Serializer::DocumentFileReader reader(dir.path("bv_config.xml"));
    Config config;
    try {
        config.read(&reader);
        FAIL() << "no exception";
    } catch (const Serializer::Exception& error) {
        EXPECT_STREQ(error.what(), "No \"config\" element.");
        EXPECT_EQ(error.fileName(), dir.path("bv_config.xml"));
    }
    // A failed read leaves no entries behind.
    EXPECT_TRUE(config.entries().empty());
}

// What the start-up reads into the process-wide settings is what every
// later reader of them sees (the window size, the scale, the capturer's
// mouse button are all read long after the file).
int scaleSeenLater()
{
    return Config::instance().getInt("resScale");
}

TEST(Config, InstanceKeepsWhatWasReadIntoItForLaterReaders)
{
    ScratchDir dir;
    dir.write("bv_config.xml", "<config><resScale>3</resScale><windowed>true</windowed></config>");
    {
        Serializer::DocumentFileReader reader(dir.path("bv_config.xml"));
        Config::instance().read(&reader);
    }
    EXPECT_EQ(scaleSeenLater(), 3);
    EXPECT_TRUE(Config::instance().isTrue("windowed"));
    EXPECT_EQ(Config::instance().entries().size(), 2u);

    // Leave the settings empty for the other tests of this program.
    dir.write("empty.xml", "<config></config>");
    Serializer::DocumentFileReader empty(dir.path("empty.xml"));
    Config::instance().read(&empty);
    // Reading a file with no entries leaves the instance empty, so the scale reads as 0 again.
    EXPECT_EQ(scaleSeenLater(), 0);
}

TEST(DebugLog, FormatsAndCutsAtTheBufferSize)
{
    DebugOutputRecorder log;
    debugLog("key:%s value:%d\n", "x", 7);
    const std::string longText(3000, 'a');
    debugLog("%s", longText.c_str());
    // A text of exactly kDebugLogBufferSize - 1 bytes is sent whole, while the 3000-byte text
    // arrives cut to that length, so the cut falls exactly at that boundary.
    debugLog("%s", std::string(kDebugLogBufferSize - 1, 'b').c_str());

    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "key:x value:7\n");
    EXPECT_EQ(log.lines[1], std::string(kDebugLogBufferSize - 1, 'a'));
    EXPECT_EQ(log.lines[2], std::string(kDebugLogBufferSize - 1, 'b'));
}

} // namespace
