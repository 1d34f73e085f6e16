// Raw file reading and the line reader.
#include "platform/message_queue.h"
#include "serializer/file_reader.h"
#include "serializer/read_line.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Serializer::FileReader;
using Serializer::readLine;

// A Reader over bytes in memory that counts how often it was asked.
class BytesReader : public Serializer::Reader {
public:
    // The reader owns its copy of the bytes, and position_ marks how far reads have consumed them.
    explicit BytesReader(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(void* destination, std::size_t elementSize, std::size_t count) override
    {
        ++calls_;
        // Like fread, it hands back only whole elements: with 5 bytes left and an element size of
        // 2, whole is 2, 4 bytes are copied, and the odd byte stays unread.
        const std::size_t whole = std::min(count, (bytes_.size() - position_) / elementSize);
        std::memcpy(destination, bytes_.data() + position_, whole * elementSize);
        position_ += whole * elementSize;
        return whole;
    }
    std::size_t calls() const { return calls_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
    std::size_t calls_ = 0;
};

struct LineCase {
    const char* title;
    std::string bytes;
    std::size_t capacity;
    std::vector<std::string> lines;
};

// Only CR ends a line, and the LF after it becomes the first byte of the next line. The capacity
// includes the terminating NUL, so 4 holds three characters: in "abcdefgh\rxy\r", "abc" is kept,
// "defgh" is dropped up to the CR, and then "xy" follows. With capacity 1 each line is empty, but
// the trailing "d" still counts as a line.
const LineCase kLineCases[] = {
    {"a line feed after CR starts the next line", "ab\r\ncd\r", 16, {"ab", "\ncd"}},
    {"the end of the file ends the last line", "ab\rcd", 16, {"ab", "cd"}},
    {"line feeds alone do not end lines", "ab\ncd\n", 16, {"ab\ncd\n"}},
    {"empty lines", "\r\r", 16, {"", ""}},
    {"an empty file has no line", "", 16, {}},
    {"a long line is cut and its rest dropped", "abcdefgh\rxy\r", 4, {"abc", "xy"}},
    {"a line that just fits", "abc\rdefg\r", 4, {"abc", "def"}},
    {"capacity one holds only the terminator", "abc\rd", 1, {"", ""}},
    {"bytes are not converted", "\xff\x01\x7f\r", 8, {"\xff\x01\x7f"}},
};

TEST(ReadLine, YieldsTheLinesThenFalseWithoutWritingPastTheBuffer)
{
    for (const LineCase& testCase : kLineCases) {
        SCOPED_TRACE(testCase.title);
        BytesReader reader(testCase.bytes);
        // Exactly `capacity` bytes on the heap: any write past them is caught by the sanitizer.
        const auto buffer = std::make_unique<char[]>(testCase.capacity);
        std::vector<std::string> lines;
        while (readLine(reader, buffer.get(), testCase.capacity)) {
            // The line's length is found by scanning for its NUL within the capacity. If none is
            // found, length equals capacity and the next assert fails, which catches a line left
            // unterminated.
            const std::size_t length = std::find(buffer.get(), buffer.get() + testCase.capacity, '\0') - buffer.get();
            ASSERT_LT(length, testCase.capacity);
            lines.emplace_back(buffer.get(), length);
            // Every line consumes at least one byte, so more lines than bytes means readLine kept
            // returning true without moving on. The assert stops the loop instead of letting it
            // spin.
            ASSERT_LE(lines.size(), testCase.bytes.size()) << "no progress";
        }
        EXPECT_EQ(lines, testCase.lines) << testCase.title;
        // The call that returned false has still written an empty string, so the buffer is never
        // left holding the last line.
        EXPECT_EQ(buffer[0], '\0') << "the end of the file leaves an empty line";
        EXPECT_FALSE(readLine(reader, buffer.get(), testCase.capacity)) << "the end stays the end";
    }
}

TEST(ReadLine, ZeroCapacityWritesNothingButStillConsumesTheLine)
{
    BytesReader reader("abc\rd");
    char guard = 'g';
    // With capacity 0 nothing is written, not even a NUL, yet the call returns true and consumes
    // "abc\r". That is why the next read yields "d".
    EXPECT_TRUE(readLine(reader, &guard, 0));
    EXPECT_EQ(guard, 'g');
    char buffer[4];
    EXPECT_TRUE(readLine(reader, buffer));
    EXPECT_STREQ(buffer, "d");
}

TEST(FileReader, ReadsRawBytesInMachineOrderAndLines)
{
    ScratchDir dir;
    // The first two bytes are 0x34 then 0x12. Read into a uint16 they give 0x1234 only on a
    // little-endian machine, because the reader does no byte swapping.
    dir.write("data/font.bin", std::string("\x34\x12", 2) + "FONTRAST" + "ab\r\ncd\r");
    // The doubled slash in the path still opens the file.
    FileReader reader(dir.path("data//font.bin").c_str());
    ASSERT_TRUE(reader.isOpen());

    std::uint16_t field = 0;
    // read returns the number of whole elements it read, not a byte count.
    EXPECT_EQ(reader.read(&field, sizeof field, 1), 1u);
    EXPECT_EQ(field, 0x1234);
    char tag[8];
    EXPECT_EQ(reader.read(tag, 1, sizeof tag), sizeof tag);
    EXPECT_EQ(std::string(tag, sizeof tag), "FONTRAST");

    char line[16];
    ASSERT_TRUE(readLine(reader, line));
    EXPECT_STREQ(line, "ab");
    ASSERT_TRUE(readLine(reader, line));
    EXPECT_STREQ(line, "\ncd");
    EXPECT_FALSE(readLine(reader, line));
    // Once the end is reached, a further read reports 0 elements.
    EXPECT_EQ(reader.read(&field, sizeof field, 1), 0u) << "short reads show in the count";
}

TEST(FileReader, NullNameOpensNothingSilently)
{
    // stderr is captured to show that a null name prints nothing, unlike a missing file below.
    testing::internal::CaptureStderr();
    {
        FileReader reader(nullptr);
        EXPECT_FALSE(reader.isOpen());
        char byte = 0;
        EXPECT_EQ(reader.read(&byte, 1, 1), 0u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FileReader, MissingFileIsReportedAndReadsNothing)
{
    ScratchDir dir;
    // The name uses a backslash separator, and the error message must quote it exactly as it was
    // given.
    const std::string name = dir.path("data\\missing.txt");
    testing::internal::CaptureStderr();
    FileReader reader(name.c_str());
    const std::string shown = testing::internal::GetCapturedStderr();
    // A failed open prints the name to stderr and also posts a quit message.
    EXPECT_NE(shown.find("FileReader::open: Error opening file: " + name), std::string::npos) << shown;
    EXPECT_TRUE(quitMessagePosted());
    EXPECT_FALSE(reader.isOpen());
    // The buffer is pre-filled with "x" so the test can show that a failed readLine still clears
    // it to an empty string.
    char line[8] = "x";
    EXPECT_FALSE(readLine(reader, line));
    EXPECT_STREQ(line, "");
}

} // namespace
