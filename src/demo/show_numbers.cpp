/*
 * show() converts a count into right-aligned digit cells. It resets the reveal only of the cells
 * that changed, and it restarts the unchanged timer. advance() calls show() whenever the count
 * moves, then grows every reveal and derives presence_ from the time without change. paint() lays
 * out six fixed cells as one right-aligned line and traces each digit at its own reveal.
 */
#include "demo/show_numbers.h"

#include "demo/word_inks.h"

#include <algorithm>

namespace {

// Where the number stands: its right end near the top right corner.
constexpr float kRightEdge = 0.85f;
constexpr float kMiddleHeight = 0.78f;
constexpr float kCapHeight = 0.2f;
constexpr float kBrush = 0.4f;
// The widest digit's width plus the letter gap.
constexpr char kWidestDigit = '0';

} // namespace

void ShowNumbers::show(std::int64_t count)
{
    std::array<char, kDigits> next;
    next.fill(' ');
    // Counts are clamped to 0 ... 999999, so six cells always hold them.
    std::int64_t rest = std::clamp<std::int64_t>(count, 0, kLargest);
    // Digits are written from the units leftwards and stop after the leading digit. 305 gives "
    // 305", and 0 still writes one "0" before the break.
    for (int i = kDigits - 1; i >= 0; --i) {
        next[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
        if (rest == 0)
            break;
    }
    // Only cells whose character changed restart their tracing. Going from 305 to 306 retraces the
    // last cell alone.
    for (std::size_t i = 0; i < next.size(); ++i)
        if (next[i] != digits_[i]) {
            digits_[i] = next[i];
            reveal_[i] = 0.0f;
        }
    shown_ = count;
    unchangedSeconds_ = 0.0f;
}

void ShowNumbers::advance(bool started, std::int64_t count, double seconds)
{
    if (!started)
        return;
    // shown_ starts at -1, so the first non-negative count is always shown.
    if (count != shown_)
        show(count);
    const auto dt = static_cast<float>(seconds);
    for (float& r : reveal_)
        r = std::min(1.0f, r + dt / kPaintSeconds);
    unchangedSeconds_ += dt;
    // After 11 s without a change, leaving is 0.5 and presence_ is 0.5. From 12 s on, presence_ is
    // 0.
    const float leaving = (unchangedSeconds_ - kRestSeconds) / kLeaveSeconds;
    presence_ = std::clamp(1.0f - leaving, 0.0f, 1.0f);
}

void ShowNumbers::paint(StrokeText& text, float aspect) const
{
    // Nothing is painted before the first show() or once the number has faded away.
    if (shown_ < 0 || presence_ <= 0.0f)
        return;
    // Every cell is as wide as the digit "0" plus the letter gap.
    const float cell = text.advance(kWidestDigit);
    TextPlacement where;
    where.x = kRightEdge;
    where.y = kMiddleHeight;
    where.capHeight = kCapHeight;
    where.aspect = aspect;
    where.align = TextPlacement::Align::right;
    // The line is six cells minus the trailing gap, placed so that its right end sits at
    // kRightEdge.
    text.placeLine(cell * kDigits - StrokeText::kLetterGap, where);

    const TextLook look {inkAt(kNumbersInk, presence_), 1.0f, kBrush};
    for (int i = 0; i < kDigits; ++i) {
        const auto code = static_cast<unsigned char>(digits_[static_cast<std::size_t>(i)]);
        if (code == ' ')
            continue;
        // Each digit centred in its cell.
        const float width = text.advance(code) - StrokeText::kLetterGap;
        // With a cell of 1.0, a gap of 0.1 and a digit 0.5 wide, the pen for cell i is i + 0.2.
        const float pen = cell * static_cast<float>(i) + (cell - StrokeText::kLetterGap - width) * 0.5f;
        text.paintCharacter(code, pen, reveal_[static_cast<std::size_t>(i)], look);
    }
}
