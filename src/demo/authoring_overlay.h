// The authors' overlay (key F4): a panel of readings drawn in the raster
// font over the finished picture, after the composition and the veil, so
// that it is never painted. Off by default; never drawn in offline runs.
// It shows the demo time and the part on stage, frame time and frames per
// second, playback speed, the pause and hold-end flags, the last status
// lines, and the last reload error in full until a reload succeeds.
#pragma once

#include "paint/raster_text.h"

#include <boost/circular_buffer.hpp>

#include <cstdint>
#include <string>

class RasterFont;

struct OverlayReadings {
    std::int64_t demoTime = 0;
    int part = 0;
    int partCount = 0;
    int mode = 0;
    std::int64_t partElapsed = 0;
    double speed = 1.0;
    bool paused = false;
    bool holdEnd = false;
    const boost::circular_buffer<std::string>* statusLines = nullptr;
    // Empty when the last reload succeeded.
    const std::string* reloadError = nullptr;
};

class AuthoringOverlay {
public:
    static constexpr int kStatusLinesShown = 6;
    // Text at this fraction of the font's own size.
    static constexpr float kTextScale = 0.42f;

    // The font must stay alive as long as the overlay.
    explicit AuthoringOverlay(const RasterFont& font);

    // Called at the start of every frame with the wall clock (ms): the
    // frame time is smoothed from it.
    void frameStarted(double wallMs);
    double frameMs() const { return frameMs_; }

    // Draws the panel on a screen of the given size.
    void draw(const OverlayReadings& readings, int screenWidth, int screenHeight);

    bool shown = false;
    RasterText text;

private:
    double lastWallMs_ = -1.0;
    double frameMs_ = 0.0;
};
