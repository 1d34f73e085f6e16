// One fuzz target per reader of the program. A target is written once,
//
//     TAVLIN_FUZZ_TARGET(sync_script) { ...read `input` the way the program does... }
//
// and built two ways: as a libFuzzer program fuzz_<name> in the fuzz build
// (-DTAVLIN_FUZZ=ON with clang, see docs/fuzzing.md), and into the normal
// test program test_fuzz, which replays the regression corpus
// tests/fuzz/corpus/<name>/ through it under the sanitizers of the test
// build. A target must not crash, leak, hang or exhaust memory on any input;
// what it does with a bad input is the reader's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin::fuzz {

using TargetFunction = void (*)(std::string_view input);

struct Target {
    std::string name;
    TargetFunction function = nullptr;
};

// Registers a target of the replay program; returns true.
bool registerTarget(const char* name, TargetFunction function);
// The targets of the replay program, sorted by name.
std::vector<Target> registeredTargets();

// Once per process, before the first input: headless drivers, no sound
// device, a private temporary folder.
void prepareProcess();

// A file of this process's temporary folder holding the bytes (written
// anew on every call); returns its path. `name` may hold a folder.
std::string writeTemporaryFile(const std::string& name, std::string_view bytes);

// The input cut at each occurrence of the separator (for targets that read
// several files from one input).
std::vector<std::string_view> splitInput(std::string_view input, std::string_view separator, std::size_t maxParts);

} // namespace tavlin::fuzz

#if defined(TAVLIN_LIBFUZZER)
#define TAVLIN_FUZZ_TARGET(name)                                                                   \
    static void fuzzTarget_##name(std::string_view input);                                         \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                             \
    {                                                                                              \
        ::tavlin::fuzz::prepareProcess();                                                          \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)              \
    {                                                                                              \
        fuzzTarget_##name(std::string_view(reinterpret_cast<const char*>(data), size));           \
        return 0;                                                                                  \
    }                                                                                              \
    static void fuzzTarget_##name(std::string_view input)
#else
#define TAVLIN_FUZZ_TARGET(name)                                                                   \
    static void fuzzTarget_##name(std::string_view input);                                         \
    [[maybe_unused]] static const bool fuzzTargetRegistered_##name =                               \
        ::tavlin::fuzz::registerTarget(#name, &fuzzTarget_##name);                                 \
    static void fuzzTarget_##name(std::string_view input)
#endif
