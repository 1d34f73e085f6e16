// Start-up pieces: the command line, the status lines, and the program run
// as a child process with good and broken configurations.
#include "app/command_line.h"
#include "app/status_lines.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    device.log().clear();
    statusMessage("Quorla");
    ASSERT_EQ(device.log().count(D3DCallKind::Clear), 1u);
    const D3DCall clear = device.log().ofKind(D3DCallKind::Clear).front();
    EXPECT_EQ(clear.a, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
    EXPECT_EQ(clear.b, 0u);
    EXPECT_EQ(clear.z, 1.0f);
    EXPECT_EQ(clear.c, 0u);
    EXPECT_EQ(device.log().count(D3DCallKind::Present), 1u);

    for (int i = 0; i < 45; ++i)
        statusMessage(std::to_string(i).c_str());
    ASSERT_EQ(statusLines().size(), kStatusLineCapacity);
    EXPECT_EQ(statusLines().front(), "5");
    EXPECT_EQ(statusLines().back(), "44");
}

struct RunResult {
    int exitCode = -1;
    std::string errors;
};

// Runs the staged program from the stage folder, headless, with the
// arguments; standard error is collected.
RunResult runProgram(const ScratchDir& scratch, const std::string& arguments, const std::string& environment = {})
{
    const std::string errorFile = scratch.path("stderr.txt");
    const std::string command = "cd '" TAVLIN_STAGE_DIR "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                environment + " timeout 120 ./tavlin " + arguments + " 2> '" + errorFile + "'";
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = scratch.read("stderr.txt");
    return result;
}

TEST(Program, BrokenConfigurationsAreNamedWithTheirFaultAndEndTheRun)
{
    ScratchDir scratch;
    scratch.write("unclosed.xml", "<config>\n<windowed>true</windowed>\n<force_res_x>64\n</config>\n");
    scratch.write("other.xml", "<settings><windowed>true</windowed></settings>\n");
    scratch.write("empty.xml", "");
    const struct {
        std::string file;
        std::vector<std::string> mentions;
    } cases[] = {
        {scratch.path("missing.xml"), {"missing.xml", "Failed to open file"}},
        {scratch.path("unclosed.xml"), {"unclosed.xml", "on line: 4"}},
        {scratch.path("other.xml"), {"other.xml", "No \"config\" element."}},
        {scratch.path("empty.xml"), {"empty.xml", "on line"}},
    };
    for (const auto& c : cases) {
        const RunResult run = runProgram(scratch, "'" + c.file + "'");
        EXPECT_NE(run.exitCode, 0) << c.file;
        EXPECT_NE(run.exitCode, 124) << c.file << ": the program hung";
        for (const std::string& text : c.mentions)
            EXPECT_NE(run.errors.find(text), std::string::npos) << "missing \"" << text << "\" in: " << run.errors;
        EXPECT_EQ(run.errors.find("terminate called"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    }
}

TEST(Program, StartsHeadlessRunsFramesAndEndsCleanly)
{
    ScratchDir scratch;
    scratch.write("small.xml", "<config><windowed>true</windowed><force_res_x>160</force_res_x>"
                               "<force_res_y>120</force_res_y></config>\n");
    const RunResult run = runProgram(scratch, "'" + scratch.path("small.xml") + "'", "TAVLIN_FRAME_LIMIT=3");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
}

} // namespace
