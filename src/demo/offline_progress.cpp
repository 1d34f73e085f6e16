/*
 * Builds and prints the progress line of an offline render. frameWritten anchors the first frame's
 * wall and demo times, derives the frame rate and the time left from the span since then, and
 * prints through formatOfflineProgress on the first frame and then at most every 250 ms. finish,
 * which the destructor also runs, prints the last state and the closing newline. open_ marks that
 * a line is on screen and not yet closed.
 */
#include "demo/offline_progress.h"

#include <algorithm>

namespace {

constexpr std::int64_t kPrintIntervalMs = 250;

} // namespace

int formatOfflineProgress(char* buffer, std::size_t size, const OfflineProgressFigures& f)
{
    if (size == 0)
        return 0;
    char fps[32];
    if (f.framesPerSecond >= 0.0)
        std::snprintf(fps, sizeof fps, "%.1f fps", f.framesPerSecond);
    else
        std::snprintf(fps, sizeof fps, "-- fps");
    char left[32];
    if (f.secondsLeft >= 0.0) {
        // The time left is rounded to whole seconds before splitting: 299.6 becomes 300, printed
        // as "5:00 left".
        const long long seconds = static_cast<long long>(f.secondsLeft + 0.5);
        std::snprintf(left, sizeof left, "%lld:%02lld left", seconds / 60, seconds % 60);
    } else {
        std::snprintf(left, sizeof left, "--:-- left");
    }
    const int written = std::snprintf(buffer, size, "\r%6.1f s / %.1f s   %lld frames   %s   %s    ",
                                      static_cast<double>(f.demoTime) / 1000.0,
                                      static_cast<double>(f.showLength) / 1000.0,
                                      static_cast<long long>(f.framesWritten), fps, left);
    // snprintf returns the untruncated length, so the result is capped to what the buffer holds
    // (at most 159 for the 160-byte line), and print never writes past it.
    return std::min(written, static_cast<int>(size) - 1);
}

OfflineProgress::OfflineProgress(std::FILE* out, std::int64_t showLength) : out_(out)
{
    figures_.showLength = showLength;
}

OfflineProgress::~OfflineProgress()
{
    finish();
}

void OfflineProgress::frameWritten(std::int64_t demoTime, std::int64_t wallMs)
{
    if (figures_.framesWritten == 0) {
        // The first frame only anchors the spans; the rates below count frames after it, hence
        // framesWritten - 1.
        firstWallMs_ = wallMs;
        firstDemoTime_ = demoTime;
    }
    ++figures_.framesWritten;
    figures_.demoTime = demoTime;
    lastWallMs_ = wallMs;
    const std::int64_t wallElapsed = wallMs - firstWallMs_;
    if (wallElapsed > 0 && figures_.framesWritten > 1) {
        // For example, 11 frames with the first at wall 1000 and now at 1500 give 10 * 1000 / 500
        // = 20 fps.
        figures_.framesPerSecond = static_cast<double>(figures_.framesWritten - 1) * 1000.0 / static_cast<double>(wallElapsed);
        const double demoPerWall = static_cast<double>(demoTime - firstDemoTime_) / static_cast<double>(wallElapsed);
        const double remaining = static_cast<double>(std::max<std::int64_t>(figures_.showLength - demoTime, 0));
        // With demo time going from 0 to 400 over 500 wall ms, demoPerWall is 0.8. With a 175000
        // ms show, 174600 / 0.8 / 1000 = 218.25 s are left. If demo time has not moved, the value
        // stays unknown (-1).
        figures_.secondsLeft = demoPerWall > 0.0 ? remaining / demoPerWall / 1000.0 : -1.0;
    }
    // A closed line prints at once, which is how the first frame is always shown; after that, 250
    // ms of wall time must pass.
    if (!open_ || wallMs - lastPrintMs_ >= kPrintIntervalMs) {
        lastPrintMs_ = wallMs;
        print();
    }
}

void OfflineProgress::finish()
{
    if (!open_)
        return;
    print();
    std::fputc('\n', out_);
    std::fflush(out_);
    open_ = false;
    // Resetting the count makes a later frameWritten anchor afresh and print a new line; open_
    // being false makes a second finish do nothing.
    figures_.framesWritten = 0;
}

void OfflineProgress::print()
{
    char line[160];
    const int length = formatOfflineProgress(line, sizeof line, figures_);
    std::fwrite(line, 1, static_cast<std::size_t>(length), out_);
    std::fflush(out_);
    // Setting open_ tells finish that a line needs its newline.
    open_ = true;
}
