// Start-up pieces: the command line, the status lines, and the program run
// as a child process with good and broken configurations.
#include "app/command_line.h"
#include "app/status_lines.h"
#include "app/unexpected_exception.h"
#include "support/graphics_device.h"
#include "support/occurrences.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The arguments after argv[0] are joined with single spaces, and the line becomes the
// configuration name. An empty line falls back to "bv_config.xml", quotes are kept as written, and
// an empty middle argument leaves two spaces, as in "a  b".
TEST(CommandLine, ArgumentsJoinedWithSpacesNameTheConfiguration)
{
    const struct {
        std::vector<const char*> argv;
        const char* file;
    } cases[] = {
        {{"tavlin"}, "bv_config.xml"},
        {{"tavlin", ""}, "bv_config.xml"},
        {{"tavlin", "show.xml"}, "show.xml"},
        {{"tavlin", "my", "show.xml"}, "my show.xml"},
        {{"tavlin", "\"quoted name.xml\""}, "\"quoted name.xml\""},
        {{"tavlin", "a", "", "b"}, "a  b"},
    };
    for (const auto& c : cases) {
        const std::string line = joinArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(configFileName(line.c_str()), c.file);
    }
}

TEST(StatusLines, EachMessagePresentsABlackFrameAndTheLast40AreKept)
{
    tavlin::test::RecordOnlyDevice device;
    // Cleared so that only calls made by the next message are counted.
    device.log().clear();
    statusMessage("Quorla");
    ASSERT_EQ(device.log().count(D3DCallKind::Clear), 1u);
    const D3DCall clear = device.log().ofKind(D3DCallKind::Clear).front();
    // A status message clears target, depth and stencil to colour 0, depth 1.0 and stencil 0, then
    // presents once.
    EXPECT_EQ(clear.a, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
    EXPECT_EQ(clear.b, 0u);
    EXPECT_EQ(clear.z, 1.0f);
    EXPECT_EQ(clear.c, 0u);
    EXPECT_EQ(device.log().count(D3DCallKind::Present), 1u);

    for (int i = 0; i < 45; ++i)
        statusMessage(std::to_string(i).c_str());
    // 46 messages in all ("Quorla", then "0" to "44") with room for kStatusLineCapacity. The test
    // expects 40, so the oldest six are dropped, leaving "5" to "44".
    ASSERT_EQ(statusLines().size(), kStatusLineCapacity);
    EXPECT_EQ(statusLines().front(), "5");
    EXPECT_EQ(statusLines().back(), "44");
}

// A type with no text of its own, so only its qualified name can describe it.
struct Odd {};

// What main's last-resort handler prints for exceptions nothing else
// caught: the type, and the text where there is one.
TEST(UnexpectedException, IsDescribedByItsTypeAndText)
{
    // Standard exceptions, std::string and C strings are described as "type: text", and other
    // types as the type name alone, spelled the way the expectations show.
    const struct {
        std::function<void()> thrower;
        std::string description;
    } cases[] = {
        {[] { throw std::out_of_range("index 7 of 3"); }, "std::out_of_range: index 7 of 3"},
        {[] { throw 42; }, "int"},
        {[] { throw "broken"; }, "char const*: broken"},
        {[] { throw std::string("lost"); }, "std::string: lost"},
        {[] { throw Odd {}; }, "(anonymous namespace)::Odd"},
    };
    for (const auto& c : cases) {
        std::string description;
        try {
            c.thrower();
        } catch (...) {
            description = describeCurrentException();
        }
        EXPECT_EQ(description, c.description);
    }
    // Called outside any catch block, there is no current exception and the result is empty.
    EXPECT_EQ(describeCurrentException(), "") << "outside a handler there is nothing to describe";
}

struct RunResult {
    // Stays -1 when the process did not exit normally, for example when it was killed by a signal.
    int exitCode = -1;
    std::string errors;
};

// Runs the staged program headless with the arguments, in `workingDir`
// (the stage when empty); standard error is collected.
RunResult runProgram(const ScratchDir& scratch, const std::string& arguments, const std::string& environment = {},
                     const std::string& workingDir = TAVLIN_STAGE_DIR)
{
    const std::string errorFile = scratch.path("stderr.txt");
    // Runs through the shell in workingDir with SDL's offscreen video and dummy audio drivers plus
    // the caller's extra environment assignments. timeout ends a run after 120 s with status 124,
    // which the tests check for. arguments is pasted in unquoted, so callers single-quote paths
    // themselves, and standard error goes to a file in the scratch directory.
    const std::string command = "cd '" + workingDir + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                environment + " timeout 120 '" TAVLIN_STAGE_DIR "/tavlin' " + arguments + " 2> '" +
                                errorFile + "'";
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = scratch.read("stderr.txt");
    return result;
}

// Links every entry of `from` into `to` except those named in `keep`,
// which become real folders (linked the same way one level down) or are
// left out, so that a test can put its own files there.
void linkStagedEntries(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::vector<std::filesystem::path>& replaced)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        // The program is started from the stage by its full path, so its binary is never linked.
        // Frames folders are never linked either, so a run writes its frames into its own folder
        // and not into the stage.
        if (name == "tavlin" || name == "frames" || name == "frames2")
            continue;
        std::vector<fs::path> below;
        bool replacedHere = false;
        for (const fs::path& path : replaced) {
            // The first component of each replaced path selects the entry. For example, with
            // "fx/parts.xml" the entry "fx" matches and "parts.xml" is kept for the level below.
            if (*path.begin() != name)
                continue;
            replacedHere = true;
            // A path that is the entry itself adds nothing below, so that entry is left out
            // entirely.
            if (path != name)
                below.push_back(path.lexically_relative(name));
        }
        // Each entry ends one of three ways: linked when nothing in it is replaced, rebuilt as a
        // real folder when something inside it is replaced, or left out when the entry itself is
        // replaced.
        if (!replacedHere)
            fs::create_symlink(entry.path(), to / name);
        else if (!below.empty())
            linkStagedEntries(entry.path(), to / name, below);
    }
}

// A working folder "show" in the scratch directory that sees the staged
// content through links, except for the given files, which hold the given
// bytes, so that the test can break them.
std::string showFolderWith(const ScratchDir& scratch, const std::vector<std::pair<std::string, std::string>>& files)
{
    namespace fs = std::filesystem;
    const fs::path show = scratch.root() / "show";
    // The folder left by an earlier case is removed first. std::filesystem::remove_all deletes the
    // links, not what they point to.
    fs::remove_all(show);
    std::vector<fs::path> replaced;
    for (const auto& [name, bytes] : files)
        replaced.emplace_back(name);
    linkStagedEntries(TAVLIN_STAGE_DIR, show, replaced);
    // Files are written only after linking, into the real folders the recursion made. For example,
    // "frames" becomes a plain file, since frames folders are never linked.
    for (const auto& [name, bytes] : files)
        scratch.write("show/" + name, bytes);
    return show.string();
}

std::string showFolderWithPartsFile(const ScratchDir& scratch, const std::string& partsXml)
{
    return showFolderWith(scratch, {{"fx/parts.xml", partsXml}});
}

std::string stagedFile(const std::string& name)
{
    std::ifstream file(std::string(TAVLIN_STAGE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A windowed 160 by 120 configuration, small enough for headless runs.
constexpr const char* kSmallWindowConfig = "<config><windowed>true</windowed><force_res_x>160</force_res_x>"
                                           "<force_res_y>120</force_res_y></config>\n";

// Every case must end with a nonzero status, must not be the 124 of a timeout, must contain each
// expected text, and must not end in an uncaught exception or a sanitizer report.
TEST(Program, BrokenConfigurationsAreNamedWithTheirFaultAndEndTheRun)
{
    ScratchDir scratch;
    scratch.write("unclosed.xml", "<config>\n<windowed>true</windowed>\n<force_res_x>64\n</config>\n");
    scratch.write("other.xml", "<settings><windowed>true</windowed></settings>\n");
    scratch.write("empty.xml", "");
    // Tens of thousands of levels (the parser stops at its own limit), and
    // a few more than the 64 levels stated for our files.
    std::string deep = "<config>";
    for (int i = 0; i < 50000; ++i)
        deep += "<a>";
    scratch.write("deep.xml", deep + "\n");
    std::string nested = "<config>";
    for (int i = 0; i < 70; ++i)
        nested += "<a>";
    for (int i = 0; i < 70; ++i)
        nested += "</a>";
    scratch.write("nested.xml", nested + "</config>\n");
    // 99999999999 does not fit in a 32-bit int, and the expected message quotes it as written,
    // together with the 16384 limit.
    scratch.write("huge_size.xml", "<config><windowed>true</windowed><force_res_x>99999999999</force_res_x>"
                                   "<force_res_y>120</force_res_y></config>\n");
    const struct {
        std::string file;
        std::vector<std::string> mentions;
    } cases[] = {
        {scratch.path("missing.xml"), {"missing.xml", "Cannot open the file"}},
        {scratch.path("unclosed.xml"), {"unclosed.xml", "on line: 3"}},
        {scratch.path("other.xml"), {"other.xml", "No \"config\" element."}},
        {scratch.path("empty.xml"), {"empty.xml", "Document empty."}},
        {scratch.path("deep.xml"), {"deep.xml", "Elements are nested deeper than 64 levels."}},
        {scratch.path("nested.xml"), {"nested.xml", "Elements are nested deeper than 64 levels.\" on line: 1"}},
        {scratch.path("huge_size.xml"), {"huge_size.xml", "force_res_x is 99999999999, larger than the largest size, 16384."}},
    };
    for (const auto& c : cases) {
        // The file path is single-quoted so that it reaches the program as one argument.
        const RunResult run = runProgram(scratch, "'" + c.file + "'");
        EXPECT_NE(run.exitCode, 0) << c.file;
        EXPECT_NE(run.exitCode, 124) << c.file << ": the program hung";
        for (const std::string& text : c.mentions)
            EXPECT_NE(run.errors.find(text), std::string::npos) << "missing \"" << text << "\" in: " << run.errors;
        EXPECT_EQ(run.errors.find("terminate called"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    }
}

TEST(Program, ABrokenParameterFileIsNamedAndEndsTheRun)
{
    ScratchDir scratch;
    scratch.write("small.xml", kSmallWindowConfig);
    const struct {
        std::string partsXml;
        std::vector<std::string> mentions;
    } cases[] = {
        {"<parts>\n<intro>\n</parts>\n", {"parts.xml", "Error reading end tag. (XMLElement name=intro)\" on line: 2"}},
        {"", {"parts.xml", "on line"}},
    };
    for (const auto& c : cases) {
        const std::string show = showFolderWithPartsFile(scratch, c.partsXml);
        // Runs in the show folder, where fx/parts.xml holds the broken text. The frame limit ends
        // the run even if loading were to succeed.
        const RunResult run = runProgram(scratch, "'" + scratch.path("small.xml") + "'", "TAVLIN_FRAME_LIMIT=3", show);
        EXPECT_NE(run.exitCode, 0) << c.partsXml;
        EXPECT_NE(run.exitCode, 124) << "the program hung";
        for (const std::string& text : c.mentions)
            EXPECT_NE(run.errors.find(text), std::string::npos) << "missing \"" << text << "\" in: " << run.errors;
        EXPECT_EQ(run.errors.find("terminate called"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
        // Removed here as well, although showFolderWith removes it before the next case too.
        std::filesystem::remove_all(show);
    }
}

TEST(Program, StartsHeadlessRunsFramesAndEndsCleanly)
{
    ScratchDir scratch;
    scratch.write("small.xml", kSmallWindowConfig);
    // TAVLIN_LOG=1 is passed together with the frame limit.
    const RunResult run = runProgram(scratch, "'" + scratch.path("small.xml") + "'", "TAVLIN_FRAME_LIMIT=3 TAVLIN_LOG=1");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    // The show started, and three frames ran on the clock: each frame is
    // followed by 10 ms of sleep, so the third sees at least 20 ms.
    EXPECT_NE(run.errors.find("GO!"), std::string::npos) << run.errors;
    const std::string ending = "The run ends after 3 frames at demo time ";
    const std::size_t at = run.errors.find(ending);
    ASSERT_NE(at, std::string::npos) << run.errors;
    // atoll reads the digits right after the fixed text, which is the demo time the run ended at.
    const long long demoTime = std::atoll(run.errors.c_str() + at + ending.size());
    EXPECT_GE(demoTime, 20);
    // Below 175000, the end-of-show time the offline test below relies on, so the limit and not
    // the end of the show ended this run.
    EXPECT_LT(demoTime, 175000);
}

// 60 s per frame: the clock passes 175 s within a few frames and the run
// ends by itself (no frame limit).
constexpr const char* kMinuteStepsConfig = "<config><windowed>true</windowed><force_res_x>160</force_res_x>"
                                           "<force_res_y>120</force_res_y><offline>true</offline>"
                                           "<offlineStep>60000</offlineStep></config>\n";

// The clock, not the music, ends the show: also with a music file that is
// broken, which is named in one warning.
TEST(Program, AnOfflineRunEndsWhenTheClockPassesTheEndOfTheShow)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int warnings;
    } cases[] = {
        {"the staged show", {}, 0},
        {"a broken music file", {{"sound/trelmassa.mp3", std::string(2048, 'x')}}, 1},
    };
    for (const auto& c : cases) {
        // A new scratch directory for each case keeps one case's frames out of the next case's
        // count.
        ScratchDir scratch;
        scratch.write("offline.xml", kMinuteStepsConfig);
        const std::string show = showFolderWith(scratch, c.files);
        const RunResult run = runProgram(scratch, "'" + scratch.path("offline.xml") + "'", {}, show);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        // The staged show must give no warning at all, and the broken music file exactly one.
        EXPECT_EQ(occurrences(run.errors, "Warning"), c.warnings) << c.name << ": " << run.errors;
        if (c.warnings > 0) {
            EXPECT_NE(run.errors.find("\"sound/trelmassa.mp3\""), std::string::npos) << run.errors;
        }
        const std::vector<std::string> frames = scratch.list("show/frames");
        EXPECT_GE(frames.size(), 1u) << c.name;
        // With 60000 ms steps starting at 0, frames at 0, 60000, 120000 and 180000 pass 175 s, so
        // at most four are saved.
        EXPECT_LE(frames.size(), 4u) << c.name;
    }
}

// A fatal error during the run (a file that cannot be read, a frame that
// cannot be saved) ends it with status 1, never 0, and names the file.
TEST(Program, FatalErrorsDuringTheRunEndItWithStatusOne)
{
    ScratchDir scratch;
    scratch.write("small.xml", kSmallWindowConfig);
    // The 40 ms offline step is used only by the frames case, which needs the run to save frames.
    scratch.write("offline.xml", "<config><windowed>true</windowed><force_res_x>160</force_res_x>"
                                 "<force_res_y>120</force_res_y><offline>true</offline>"
                                 "<offlineStep>40</offlineStep></config>\n");
    const std::string parts = stagedFile("fx/parts.xml");
    const std::string includingParts =
        std::string(parts).insert(parts.find("<parts>") + 7, "<xi:include href=\"/missing.xml\"/>");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* config;
        std::vector<std::string> mentions;
    } cases[] = {
        {"raster font without its magic", {{"font/kartika.tab", "NOTAFONT and then some bytes"}}, "small.xml",
         {"FontCoords: Invalid font def file. \"font//kartika.tab\" does not start with \"FONTRAST\"."}},
        {"stroke font with an empty grid", {{"data/font.txt", "A\r....\r;\rEOF\r"}}, "small.xml",
         {"Character data contains no stroke information. \"data//font.txt\""}},
        {"raster font page that is not an image", {{"font/kartika000.tga", "not an image"}}, "small.xml",
         {"font//kartika000.tga: the texture page is missing or cannot be read."}},
        {"include that cannot be loaded", {{"fx/parts.xml", includingParts}}, "small.xml",
         {"XML: Cannot include \"fx/missing.xml\": Cannot open the file (No such file or directory)."}},
        // A file where the frames folder should be: no frame can be saved.
        {"frames folder that cannot be made", {{"frames", "not a folder"}}, "offline.xml",
         {"frames", "Could not save front buffer to file. \"frames/frame0000.jpg\" cannot be written"}},
    };
    for (const auto& c : cases) {
        const std::string show = showFolderWith(scratch, c.files);
        const RunResult run =
            runProgram(scratch, "'" + scratch.path(c.config) + "'", "TAVLIN_FRAME_LIMIT=5", show);
        // Exactly 1: neither success nor any other failure status.
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.errors;
        for (const std::string& text : c.mentions)
            EXPECT_NE(run.errors.find(text), std::string::npos) << c.name << ": missing \"" << text << "\" in: "
                                                                << run.errors;
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    }
}

} // namespace
