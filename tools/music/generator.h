// The whole road from score to MP3 bytes, with the figures worth printing.
#pragma once

#include <cstdint>
#include <vector>

#include "audio_buffer.h"
#include "mastering.h"
#include "mp3_encoder.h"
#include "score.h"
#include "sequencer.h"

namespace music {

struct Rendering {
    StereoBuffer audio;                 // mastered, on the show's timeline
    std::vector<TrackLevel> levels;
    MasterReport master;
    double renderSeconds = 0.0;
    double masterSeconds = 0.0;
};

// Renders and masters the score.
Rendering renderShow(const Score& score);

// The mastered audio shifted earlier by the MP3 decoding delay, so that the
// decoded stream of the encoded file lines up with the show's timeline.
StereoBuffer alignForMp3(const StereoBuffer& audio);

}  // namespace music
