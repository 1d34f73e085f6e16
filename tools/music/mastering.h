// The last stage of the mix: a band-pass against rumble and ultrasonics, a gain that brings
// the integrated loudness to its target and a look-ahead limiter that keeps
// the true peak under its ceiling.
#pragma once

#include <vector>

#include "audio_buffer.h"

namespace music {

struct MasterSettings {
    float targetLufs = -14.0f;
    float ceilingDbtp = -1.5f;
    float lookAhead = 0.003f;   // seconds
    float release = 0.12f;      // seconds
    float lowCut = 28.0f;       // Hz
    // Hz: the top octave goes before limiting, so the MP3 encoder's own
    // low-pass finds little to remove and cannot raise the peaks again.
    float highCut = 16500.0f;
};

struct MasterReport {
    double gainDb = 0.0;            // make-up gain before the limiter
    double loudness = 0.0;          // LUFS after mastering
    double truePeak = 0.0;          // dBTP after mastering
    double samplePeak = 0.0;        // dBFS after mastering
    double deepestReduction = 0.0;  // dB: the limiter's largest gain reduction
    double limitedOver1Db = 0.0;    // share of the time the limiter takes more than 1 dB
    double limitedOver3Db = 0.0;    // ... more than 3 dB
};

// Gain per sample that keeps `peaks` (the signal's true-peak envelope, one
// value per sample) under `ceiling`, reaching each reduction before its peak
// arrives and letting go with the release time. Every value is <= 1.
std::vector<float> limiterGain(const std::vector<float>& peaks, float ceiling, int lookAheadSamples, float releaseSeconds);

// Masters the mix in place.
MasterReport master(StereoBuffer& audio, const MasterSettings& settings);

// Fades the mix to silence over `fadeSeconds` ending at sample `end`, and
// silences everything after it.
void fadeOutAt(StereoBuffer& audio, long long end, double fadeSeconds);

}  // namespace music
