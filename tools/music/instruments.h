// The instruments: each renders one note of a patch, adding it into a stereo
// buffer.
#pragma once

#include <cstdint>

#include "audio_buffer.h"
#include "score.h"

namespace music {

// One note as the sequencer hands it to an instrument. Times are in samples;
// the gain and cutoff multipliers move linearly from the note's start to its
// end (crescendos and filter sweeps over long notes).
struct NoteEvent {
    long long start = 0;
    long long length = 1;
    float pitch = 57.0f;       // MIDI note number
    float velocity = 1.0f;
    float gainStart = 1.0f;
    float gainEnd = 1.0f;
    float cutoffStart = 1.0f;
    float cutoffEnd = 1.0f;
    std::uint32_t seed = 1;    // for the noise of this note
};

// Adds the note into `out` (clipped to the buffer) and returns the sample
// after its last non-silent sample.
long long renderNote(const Patch& patch, const NoteEvent& note, StereoBuffer& out);

// How many samples the note sounds after its start, release included.
long long noteSpan(const Patch& patch, const NoteEvent& note);

}  // namespace music
