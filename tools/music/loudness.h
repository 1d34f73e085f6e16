// Loudness and peak measurement of a stereo mix: integrated loudness after
// ITU-R BS.1770 (K-weighting, 400 ms blocks overlapping by 75 %, absolute gate
// at -70 LUFS, relative gate 10 LU below), and the true peak from a 4x
// oversampled signal.
#pragma once

#include <vector>

#include "audio_buffer.h"

namespace music {

// Integrated loudness in LUFS; -infinity for silence or a mix shorter than one block.
double integratedLoudness(const StereoBuffer& audio, int sampleRate = kSampleRate);

// The 4x oversampling interpolator used for true-peak measurement and by
// the limiter: a windowed-sinc polyphase filter.
class TruePeakInterpolator {
public:
    TruePeakInterpolator();
    // Feeds one sample and returns the largest magnitude among the sample and
    // the three points interpolated before it (the filter's delay is
    // `delay()` input samples).
    float push(float sample);
    void reset();
    static constexpr int kPhases = 4;
    static constexpr int kTapsPerPhase = 16;
    static constexpr int delay() { return kTapsPerPhase / 2; }

private:
    static std::size_t index(int phase, int tap) { return static_cast<std::size_t>(tap * kPhases + phase); }
    std::vector<float> coefficients_;  // [tap][phase]
    std::vector<float> history_;       // ring of the last kTapsPerPhase inputs, doubled for contiguous reads
    int position_ = 0;
};

// Largest magnitude of the 4x oversampled signal of either channel, in dBTP.
double truePeakDb(const StereoBuffer& audio);

// Largest sample magnitude of either channel, in dBFS.
double samplePeakDb(const StereoBuffer& audio);

}  // namespace music
