// The progress line of offline renders: its figures and how it is written.
#include "demo/offline_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(OfflineProgress, LineShowsDemoTimeFramesSpeedAndTimeLeft)
{
    struct Case {
        OfflineProgressFigures figures;
        const char* expected;
    };
    const Case cases[] = {
        {{12345, 175000, 308, 24.06, 299.4}, "\r  12.3 s / 175.0 s   308 frames   24.1 fps   4:59 left    "},
        {{40, 175000, 1, -1.0, -1.0}, "\r   0.0 s / 175.0 s   1 frames   -- fps   --:-- left    "},
        {{175000, 175000, 4375, 30.0, 0.0}, "\r 175.0 s / 175.0 s   4375 frames   30.0 fps   0:00 left    "},
        {{1000, 175000, 25, 2.0, 4350.0}, "\r   1.0 s / 175.0 s   25 frames   2.0 fps   72:30 left    "},
    };
    for (const Case& c : cases) {
        char line[160];
        const int length = formatOfflineProgress(line, sizeof line, c.figures);
        EXPECT_EQ(std::string(line, static_cast<std::size_t>(length)), c.expected);
    }
    char tiny[8];
    EXPECT_EQ(formatOfflineProgress(tiny, sizeof tiny, cases[0].figures), 7);
}

TEST(OfflineProgress, RewritesInPlaceAtMostFourTimesASecondAndEndsWithANewline)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        OfflineProgress progress(out, 1000);
        // 40 ms of show per frame at 10 frames per wall second.
        for (int frame = 0; frame < 10; ++frame)
            progress.frameWritten(40 * (frame + 1), 100 * frame);
    }
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        text += static_cast<char>(c);
    std::fclose(out);

    // The first frame, then every 250 ms (at 300, 600, 900), then the end.
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\r' ? 1 : 0;
    EXPECT_EQ(lines, 5u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    // 360 ms of show in 900 ms of wall time: 600 ms left take 1.5 s.
    EXPECT_NE(text.rfind("0.4 s / 1.0 s   10 frames   10.0 fps   0:02 left"), std::string::npos) << text;
}

} // namespace
