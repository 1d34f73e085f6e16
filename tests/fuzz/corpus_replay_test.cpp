// The regression corpus: the minimal input of every crash found by fuzzing
// and fixed, kept in tests/fuzz/corpus/<target>/, replayed through its
// target under the sanitizers of the test build. An input that crashes,
// leaks or trips a sanitizer fails the run.
#include "fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TAVLIN_FIXTURES_DIR) / ".." / "fuzz" / "corpus";

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const tavlin::fuzz::Target& target : tavlin::fuzz::registeredTargets())
        names.push_back(target.name);
    return names;
}

class CorpusReplay : public testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryInputIsReadWithoutFault)
{
    const auto targets = tavlin::fuzz::registeredTargets();
    const auto target = std::find_if(
        targets.begin(), targets.end(), [&](const tavlin::fuzz::Target& t) { return t.name == GetParam(); });
    ASSERT_NE(target, targets.end());
    tavlin::fuzz::prepareProcess();
    const std::filesystem::path folder = kCorpus / GetParam();
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no regression inputs for " << GetParam();
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& input : inputs) {
        // Named before it runs: a sanitizer report ends the process.
        std::fprintf(stderr, "replaying %s\n", input.string().c_str());
        const std::string bytes = bytesOf(input);
        target->function(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
