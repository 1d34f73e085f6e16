// The progress line of an offline render on standard error: how far the
// show is, how many frames are written, the speed and the time left,
// rewritten in place ('\r') a few times a second and closed with a newline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr std::int64_t kShowLengthMs = 175000;

struct OfflineProgressFigures {
    std::int64_t demoTime = 0;
    std::int64_t showLength = kShowLengthMs;
    std::int64_t framesWritten = 0;
    // Negative when not known yet.
    double framesPerSecond = -1.0;
    double secondsLeft = -1.0;
};

// "\r 12.3 s / 175.0 s   308 frames   24.1 fps   4:59 left" padded with
// spaces so that a shorter line covers a longer one; returns the length.
int formatOfflineProgress(char* buffer, std::size_t size, const OfflineProgressFigures& figures);

class OfflineProgress {
public:
    explicit OfflineProgress(std::FILE* out = stderr, std::int64_t showLength = kShowLengthMs);
    ~OfflineProgress();
    OfflineProgress(const OfflineProgress&) = delete;
    OfflineProgress& operator=(const OfflineProgress&) = delete;

    // After each written frame: `wallMs` is a monotonic wall time. The line
    // is rewritten for the first frame and then at most every 250 ms.
    void frameWritten(std::int64_t demoTime, std::int64_t wallMs);
    // Writes the last state and the newline, once; nothing if no frame was
    // written.
    void finish();

private:
    void print();

    std::FILE* out_;
    OfflineProgressFigures figures_;
    std::int64_t firstWallMs_ = 0;
    std::int64_t firstDemoTime_ = 0;
    std::int64_t lastPrintMs_ = 0;
    std::int64_t lastWallMs_ = 0;
    bool open_ = false;
};
