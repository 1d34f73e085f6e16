// A video clip decoded on demand: each update seeks to a time in the clip,
// decodes the frame there and hands it to the outputs in the order they
// were added. Outputs asking for four channels share one conversion per
// update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvel::video {

class VideoOutput;

class VideoSource {
public:
    VideoSource();
    ~VideoSource();
    VideoSource(const VideoSource&) = delete;
    VideoSource& operator=(const VideoSource&) = delete;

    // Not owned; must outlive the source or be added to no source.
    void addOutput(VideoOutput* output);

    // Closes the current clip, then opens the file (either separator).
    // Throws corvel::Exception (context "VideoPlayer") with
    // "Could not open video for capture: \n" and the name when it cannot be
    // opened; the source then has no clip.
    void open(const std::string& fileName);
    void close();
    bool isOpen() const;
    const std::string& fileName() const;

    // Decodes the frame at `timeMs` ms into the clip and delivers it. Nothing
    // without outputs or clip; nothing when no frame is there (past the end,
    // a decoding failure): the outputs keep the previous frame. The first
    // frame of a clip that cannot be decoded is named in the debug log (file
    // and time). Nothing either when that frame is the one delivered last
    // (several drawn frames per clip frame); playing on reads without
    // seeking.
    void update(std::int64_t timeMs);

    // Number of colour conversions made so far (one per update at most).
    std::int64_t conversionCount() const;

    // Demo time at which the show started; the callers measure clip time
    // from it.
    std::int64_t startTime = 0;

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

// The demo's video source; set by its owner, null otherwise.
inline VideoSource* g_videoSource = nullptr;

} // namespace corvel::video
