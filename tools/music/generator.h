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
    std::vector<double> sectionLoudness;  // LUFS of each section of the mastered audio
    double renderSeconds = 0.0;
    double masterSeconds = 0.0;
};

// Renders and masters the score.
Rendering renderShow(const Score& score);

// Integrated loudness of the samples [from, to) of the audio.
double loudnessBetween(const StereoBuffer& audio, long long from, long long to);

// The mastered audio shifted earlier by the MP3 decoding delay, so that the
// decoded stream of the encoded file lines up with the show's timeline.
StereoBuffer alignForMp3(const StereoBuffer& audio);

}  // namespace music
