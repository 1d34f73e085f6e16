// The counting numbers: from "start_numbers" a number in the top right
// corner counts what the show does (the demo decides what; see
// DemoMain::DemoMainImp::countedByTheNumbers). Digits stand in fixed
// cells, right-aligned, so that the units never move; a digit that changes
// is painted anew, traced stroke by stroke. A number that has not changed
// for a while fades away, and comes back with its next change.
#pragma once

#include "paint/stroke_text.h"

#include <array>
#include <cstdint>

class ShowNumbers {
public:
    static constexpr int kDigits = 6;
    static constexpr std::int64_t kLargest = 999999;
    // How long a changed digit takes to be painted.
    static constexpr float kPaintSeconds = 0.6f;
    // How long an unchanged number stays, and how long it then takes to go.
    static constexpr float kRestSeconds = 10.0f;
    static constexpr float kLeaveSeconds = 2.0f;

    // One frame of `seconds` (smoothed frame time). Nothing happens before
    // the numbers have started.
    void advance(bool started, std::int64_t count, double seconds);
    void paint(StrokeText& text, float aspect) const;

    // The digits shown, right-aligned, blanks before the first.
    const std::array<char, kDigits>& digits() const { return digits_; }
    // How far each digit has been painted, 0 ... 1.
    const std::array<float, kDigits>& reveal() const { return reveal_; }
    std::int64_t shown() const { return shown_; }
    // 0 gone ... 1 fully there.
    float presence() const { return presence_; }

private:
    void show(std::int64_t count);

    std::array<char, kDigits> digits_ {' ', ' ', ' ', ' ', ' ', ' '};
    std::array<float, kDigits> reveal_ {};
    std::int64_t shown_ = -1;
    float unchangedSeconds_ = 0.0f;
    float presence_ = 0.0f;
};
