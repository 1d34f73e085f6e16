// Turns a score into notes placed on whole samples and renders them through
// the instruments, the ducking, the sends and the shared effects into one
// stereo mix (before mastering).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "audio_buffer.h"
#include "instruments.h"
#include "score.h"

namespace music {

// A score that names something it does not define or holds a step the
// sequencer cannot read.
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// First sample of step `step` of a section of `bars` bars with `stepsPerBar`
// steps to a bar, running from `sectionStart` to `sectionEnd` (samples). Exact
// integer arithmetic: no drift however long the section.
long long stepSample(long long sectionStart, long long sectionEnd, int bars, int stepsPerBar, long long step);

// Sample where section `index` starts; the index one past the last section
// gives the score's end.
long long sectionStartSample(const Score& score, std::size_t index);

// Tempo of a section in beats per minute (four beats to a bar).
double sectionTempo(const Score& score, std::size_t index);

// Total length of the rendered piece in samples (end plus tail).
long long totalFrames(const Score& score);

struct TrackNotes {
    std::size_t track = 0;
    std::vector<NoteEvent> notes;
};

// Every note of the score, grouped by track in track order; notes sorted by
// start. Throws ScoreError for unknown names, bad steps or clips outside
// their section.
std::vector<TrackNotes> sequence(const Score& score);

struct TrackLevel {
    std::string name;
    float peak = 0.0f;   // of the track's dry output
    float rms = 0.0f;    // over the samples where it sounds
    std::vector<float> sectionRms;  // over each whole section, in section order
};

struct Mix {
    StereoBuffer audio;
    std::vector<TrackLevel> levels;
};

// Renders the whole score into a stereo mix.
Mix renderMix(const Score& score);

}  // namespace music
