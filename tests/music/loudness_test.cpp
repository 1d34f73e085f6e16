// The loudness meter against signals of known loudness, the true-peak
// measurement against known inter-sample peaks, and the mastering stage that
// relies on both.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "music/dsp.h"
#include "music/loudness.h"
#include "music/mastering.h"

namespace music {
namespace {

StereoBuffer sine(double hz, double seconds, double leftDb, double rightDb, double phase = 0.0) {
    StereoBuffer audio(static_cast<std::size_t>(seconds * kSampleRate));
    const double left = leftDb <= -200 ? 0.0 : std::pow(10.0, leftDb / 20.0);
    const double right = rightDb <= -200 ? 0.0 : std::pow(10.0, rightDb / 20.0);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        double s = std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate + phase);
        audio.left[i] = static_cast<float>(s * left);
        audio.right[i] = static_cast<float>(s * right);
    }
    return audio;
}

StereoBuffer concatenate(const StereoBuffer& a, const StereoBuffer& b) {
    StereoBuffer out = a;
    out.left.insert(out.left.end(), b.left.begin(), b.left.end());
    out.right.insert(out.right.end(), b.right.begin(), b.right.end());
    return out;
}

constexpr double kSilent = -300.0;

TEST(Loudness, SinesOfKnownLevelMeasureAsExpected) {
    struct Case {
        double leftDb, rightDb, expectedLufs;
    } cases[] = {
        {0.0, kSilent, -3.01},     // the reference: a full-scale 1 kHz tone in one channel
        {-20.0, kSilent, -23.01},
        {-20.0, -20.0, -20.0},     // both channels add their energy
        {-6.0, -6.0, -6.0},
        {-40.0, -40.0, -40.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(integratedLoudness(sine(997.0, 5.0, c.leftDb, c.rightDb)), c.expectedLufs, 0.1)
            << c.leftDb << " / " << c.rightDb << " dBFS";
    }
}

TEST(Loudness, GatesLeaveOutSilenceAndQuietPassages) {
    const StereoBuffer loud = sine(997.0, 10.0, -20.0, -20.0);
    // Below the absolute gate (-70 LUFS): as if it were not there.
    EXPECT_NEAR(integratedLoudness(concatenate(loud, sine(997.0, 10.0, -80.0, -80.0))), -20.0, 0.1);
    // More than 10 LU under the ungated mean: dropped by the relative gate.
    EXPECT_NEAR(integratedLoudness(concatenate(loud, sine(997.0, 10.0, -36.0, -36.0))), -20.0, 0.1);
    // Within 10 LU: it counts and pulls the figure down.
    EXPECT_LT(integratedLoudness(concatenate(loud, sine(997.0, 10.0, -25.0, -25.0))), -21.0);
}

TEST(Loudness, SilenceAndTooShortAudioHaveNoLoudness) {
    EXPECT_TRUE(std::isinf(integratedLoudness(StereoBuffer(kSampleRate * 2))));
    EXPECT_TRUE(std::isinf(integratedLoudness(sine(997.0, 0.3, -10.0, -10.0))));
}

TEST(TruePeak, FindsPeaksBetweenSamples) {
    // A quarter-sample-rate tone at 45 degrees has every sample at 0.707 of
    // its crest: 3 dB between the sample peak and the true peak.
    const StereoBuffer between = sine(kSampleRate / 4.0, 1.0, 0.0, 0.0, std::numbers::pi / 4.0);
    EXPECT_NEAR(samplePeakDb(between), -3.01, 0.05);
    EXPECT_NEAR(truePeakDb(between), 0.0, 0.1);
    // A low tone: sample and true peak agree.
    const StereoBuffer low = sine(997.0, 1.0, -6.0, -12.0);
    EXPECT_NEAR(truePeakDb(low), -6.0, 0.05);
    EXPECT_NEAR(samplePeakDb(low), -6.0, 0.05);
}

TEST(Limiter, GainHoldsEveryPeakUnderTheCeilingAndLetsGoAfterwards) {
    std::vector<float> peaks(20000, 0.5f);
    peaks[1000] = 2.0f;                       // a lone spike
    for (int i = 5000; i < 5200; ++i) peaks[static_cast<std::size_t>(i)] = 1.5f;  // a loud stretch
    const float ceiling = 1.0f;
    const int lookAhead = 132;
    std::vector<float> gain = limiterGain(peaks, ceiling, lookAhead, 0.05f);
    ASSERT_EQ(gain.size(), peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        ASSERT_LE(peaks[i] * gain[i], ceiling * 1.0001f) << "at " << i;
        ASSERT_LE(gain[i], 1.0f);
    }
    EXPECT_FLOAT_EQ(gain[500], 1.0f);                // untouched before the look-ahead
    EXPECT_LT(gain[1000 - lookAhead / 2], 1.0f);      // ramping in ahead of the spike
    EXPECT_GT(gain[19999], 0.999f);                  // recovered by the end
}

TEST(Mastering, ReachesTheLoudnessTargetUnderTheCeiling) {
    // Drum-like bursts over a quiet tone: loud peaks, modest average.
    StereoBuffer audio = sine(220.0, 8.0, -30.0, -30.0);
    Noise noise(7);
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        std::size_t inBeat = i % 11025;
        float burst = inBeat < 2000 ? std::exp(-static_cast<float>(inBeat) / 400.0f) : 0.0f;
        audio.left[i] += noise.next() * burst * 0.5f;
        audio.right[i] += noise.next() * burst * 0.5f;
    }
    MasterSettings settings;
    settings.targetLufs = -14.0f;
    settings.ceilingDbtp = -1.5f;
    MasterReport report = master(audio, settings);
    EXPECT_NEAR(report.loudness, -14.0, 0.1);
    EXPECT_NEAR(integratedLoudness(audio), report.loudness, 1e-6);
    EXPECT_LT(truePeakDb(audio), -1.5 + 0.05);
    EXPECT_NEAR(report.truePeak, truePeakDb(audio), 1e-6);
    EXPECT_GT(report.deepestReduction, 1.0);  // the bursts had to be limited
}

TEST(Mastering, FadeOutEndsInSilenceAtItsEnd) {
    StereoBuffer audio = sine(440.0, 3.0, -6.0, -6.0);
    const long long end = 2 * kSampleRate;
    fadeOutAt(audio, end, 1.0);
    float beforeFade = 0.0f, lastSecond = 0.0f, nearEnd = 0.0f;
    for (long long i = 0; i < 3 * kSampleRate; ++i) {
        float v = std::fabs(audio.left[static_cast<std::size_t>(i)]);
        if (i < kSampleRate) beforeFade = std::max(beforeFade, v);
        if (i >= end) lastSecond = std::max(lastSecond, v);
        if (i >= end - 441 && i < end) nearEnd = std::max(nearEnd, v);
    }
    EXPECT_NEAR(beforeFade, 0.5f, 0.01f);
    EXPECT_EQ(lastSecond, 0.0f);
    EXPECT_LT(nearEnd, 0.001f);
}

}  // namespace
}  // namespace music
