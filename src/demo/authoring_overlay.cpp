/*
 * Draws the authoring panel. frameStarted must run each frame to keep a smoothed frame time. draw
 * stacks the reading lines, the newest status lines and any reload error through a Column that
 * stops at the bottom margin. All text goes into the RasterText between begin and draw, and the
 * backing panel is sized to the height the column actually used.
 */
#include "demo/authoring_overlay.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr D3DCOLOR kPanel = 0xB0000000u;
constexpr D3DCOLOR kReading = 0xFFFFFFFFu;
constexpr D3DCOLOR kStatus = 0xFFC8C8C8u;
constexpr D3DCOLOR kError = 0xFFFF7060u;
constexpr float kMargin = 8.0f;
// Weight of the newest frame in the smoothed frame time.
constexpr double kNewFrameWeight = 0.1;

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

// Lays out lines top down inside a column, breaking text at new lines and
// where it would run past the column's right edge; stops at the bottom.
class Column {
public:
    Column(RasterText& text, float left, float top, float width, float bottom)
        : text_(text), left_(left), y_(top), right_(left + width), bottom_(bottom)
    {
    }

    // A line fits only when its whole height ends at or above the bottom, so a partly visible last
    // line is never drawn.
    bool full() const { return y_ + text_.lineHeight() > bottom_; }
    float y() const { return y_; }

    void line(std::string_view line, D3DCOLOR color)
    {
        if (full())
            return;
        text_.add(left_, y_, line, color);
        y_ += text_.lineHeight();
    }

    // Breaks at new lines and, inside a line, before the character that
    // would pass the right edge.
    void wrapped(std::string_view text, D3DCOLOR color)
    {
        while (!text.empty() && !full()) {
            std::size_t end = 0;
            float width = 0.0f;
            while (end < text.size() && text[end] != '\n') {
                const float next = text_.width(text.substr(end, 1));
                // The end > 0 test keeps at least one character per line, so a character wider
                // than the column still advances and the loop ends.
                if (end > 0 && left_ + width + next > right_)
                    break;
                width += next;
                ++end;
            }
            line(text.substr(0, end), color);
            // A newline ending the piece is consumed with it; a break at the right edge leaves the
            // next character for the next line.
            text.remove_prefix(end < text.size() && text[end] == '\n' ? end + 1 : end);
        }
    }

private:
    RasterText& text_;
    float left_;
    float y_;
    float right_;
    float bottom_;
};

} // namespace

AuthoringOverlay::AuthoringOverlay(const RasterFont& font) : text(font) {}

void AuthoringOverlay::frameStarted(double wallMs)
{
    if (lastWallMs_ >= 0.0) {
        const double frame = std::max(0.0, wallMs - lastWallMs_);
        // The first measured frame is taken as is; later ones move the average a tenth of the way:
        // 16 ms followed by a 26 ms frame gives 17 ms.
        frameMs_ = frameMs_ <= 0.0 ? frame : frameMs_ + (frame - frameMs_) * kNewFrameWeight;
    }
    lastWallMs_ = wallMs;
}

void AuthoringOverlay::draw(const OverlayReadings& readings, int screenWidth, int screenHeight)
{
    text.begin(screenWidth, screenHeight, kTextScale);
    const float width = static_cast<float>(screenWidth) - 2.0f * kMargin;
    // On a 1280-wide screen the panel spans 8 to 1272 and the column 16 to 1264, leaving one
    // margin of panel on each side of the text.
    Column column(text, 2.0f * kMargin, kMargin * 1.5f, width - 2.0f * kMargin,
                  static_cast<float>(screenHeight) - kMargin);

    char line[160];
    std::snprintf(line, sizeof line, "time %.2f s   part %d of %d, mode %d, %.1f s in", readings.demoTime / 1000.0,
                  readings.part + 1, readings.partCount, readings.mode, readings.partElapsed / 1000.0);
    column.line(line, kReading);
    std::snprintf(line, sizeof line, "frame %.1f ms   %.0f fps   speed %.1f", frameMs_,
                  frameMs_ > 0.0 ? 1000.0 / frameMs_ : 0.0, readings.speed);
    column.line(line, kReading);
    std::snprintf(line, sizeof line, "paused %s   hold end (F1) %s", yesNo(readings.paused), yesNo(readings.holdEnd));
    column.line(line, kReading);

    if (readings.statusLines != nullptr && !readings.statusLines->empty()) {
        const auto& lines = *readings.statusLines;
        const std::size_t shown = std::min<std::size_t>(lines.size(), kStatusLinesShown);
        // Only the newest lines are shown, oldest first: with 10 lines, indices 4 to 9.
        for (std::size_t i = lines.size() - shown; i < lines.size(); ++i)
            column.line(lines[i], kStatus);
    }
    if (readings.reloadError != nullptr && !readings.reloadError->empty()) {
        column.line("last reload failed:", kError);
        column.wrapped(*readings.reloadError, kError);
    }

    // The panel starts half a margin above the first line (panel top 8, column top 12) and ends
    // half a margin below the last one.
    text.addPanel(kMargin, kMargin, width, column.y() + kMargin * 0.5f - kMargin, kPanel);
    text.draw();
}
