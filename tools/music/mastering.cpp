#include "mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "dsp.h"
#include "loudness.h"

namespace music {
namespace {

// Second-order high-pass at `lowCut` and fourth-order Butterworth low-pass
// at `highCut`.
void bandLimit(StereoBuffer& audio, float lowCut, float highCut) {
    std::vector<float>* channels[2] = {&audio.left, &audio.right};
    for (std::vector<float>* channel : channels) {
        Svf high, lowA, lowB;
        high.setup(lowCut, 0.0f);
        // Resonance r gives Q = 1 / (2 - 2r): Q 0.541 and 1.307 make a Butterworth pair.
        lowA.setup(highCut, 1.0f - 0.5f / 0.5412f);
        lowB.setup(highCut, 1.0f - 0.5f / 1.3066f);
        for (float& s : *channel) s = lowB.low(lowA.low(high.high(s)));
    }
}

// The true-peak envelope of both channels, aligned with the input samples.
std::vector<float> truePeakEnvelope(const StereoBuffer& audio) {
    const std::size_t frames = audio.frames();
    std::vector<float> peaks(frames, 0.0f);
    const std::vector<float>* channels[2] = {&audio.left, &audio.right};
    const auto delay = static_cast<std::size_t>(TruePeakInterpolator::delay());
    for (const std::vector<float>* channel : channels) {
        TruePeakInterpolator interpolator;
        for (std::size_t i = 0; i < frames + delay + 1; ++i) {
            float peak = interpolator.push(i < frames ? (*channel)[i] : 0.0f);
            // The points interpolated now lie just before input sample i - delay;
            // they count for it and for the sample before.
            if (i >= delay && i - delay < frames) peaks[i - delay] = std::max(peaks[i - delay], peak);
            if (i >= delay + 1 && i - delay - 1 < frames) peaks[i - delay - 1] = std::max(peaks[i - delay - 1], peak);
        }
    }
    for (std::size_t i = 0; i < frames; ++i)
        peaks[i] = std::max({peaks[i], std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peaks;
}

void applyGain(const StereoBuffer& source, const std::vector<float>& gain, float scale, StereoBuffer& out) {
    for (std::size_t i = 0; i < source.frames(); ++i) {
        out.left[i] = source.left[i] * gain[i] * scale;
        out.right[i] = source.right[i] * gain[i] * scale;
    }
}

}  // namespace

std::vector<float> limiterGain(const std::vector<float>& peaks, float ceiling, int lookAheadSamples, float releaseSeconds) {
    const std::size_t frames = peaks.size();
    const auto window = static_cast<std::size_t>(std::max(1, lookAheadSamples));
    // Required gain of each sample, then its minimum over the look-ahead window.
    std::vector<float> held(frames, 1.0f);
    std::deque<std::size_t> candidates;  // indices with increasing required gain
    auto required = [&](std::size_t i) { return peaks[i] > ceiling ? ceiling / peaks[i] : 1.0f; };
    for (std::size_t i = frames; i-- > 0;) {
        while (!candidates.empty() && required(candidates.back()) >= required(i)) candidates.pop_back();
        candidates.push_back(i);
        while (candidates.front() >= i + window) candidates.pop_front();
        held[i] = required(candidates.front());
    }
    // Release: the gain climbs back towards 1 no faster than the release time.
    const float recovery = std::exp(-1.0f / (releaseSeconds * kSampleRate));
    float gain = 1.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        gain = std::min(held[i], 1.0f - (1.0f - gain) * recovery);
        held[i] = gain;
    }
    // A moving average over the window: each average only covers samples
    // whose held minimum already includes the peak, so it never exceeds the
    // required gain, and the reduction ramps in smoothly ahead of the peak.
    std::vector<float> smooth(frames, 1.0f);
    double sum = static_cast<double>(window);  // the samples before the start count as gain 1
    for (std::size_t i = 0; i < frames; ++i) {
        sum += held[i];
        sum -= i >= window ? held[i - window] : 1.0;
        smooth[i] = static_cast<float>(sum / static_cast<double>(window));
        smooth[i] = std::min(smooth[i], held[i]);
    }
    return smooth;
}

void fadeOutAt(StereoBuffer& audio, long long end, double fadeSeconds) {
    const long long frames = static_cast<long long>(audio.frames());
    const long long fade = std::max(1LL, static_cast<long long>(fadeSeconds * kSampleRate));
    for (long long i = std::max(0LL, end - fade); i < frames; ++i) {
        float gain = 0.0f;
        if (i < end) {
            float x = static_cast<float>(end - i) / static_cast<float>(fade);  // 1 at the fade's start, 0 at the end
            gain = 0.5f - 0.5f * std::cos(kPi * x);
        }
        audio.left[static_cast<std::size_t>(i)] *= gain;
        audio.right[static_cast<std::size_t>(i)] *= gain;
    }
}

MasterReport master(StereoBuffer& audio, const MasterSettings& settings) {
    bandLimit(audio, settings.lowCut, settings.highCut);
    const std::vector<float> peaks = truePeakEnvelope(audio);
    const int lookAhead = static_cast<int>(settings.lookAhead * kSampleRate);
    // The limiter works on the envelope, so its ceiling keeps a small margin
    // for the interpolation between envelope and re-measured signal.
    const float ceiling = dbToGain(settings.ceilingDbtp - 0.1f);

    StereoBuffer out(audio.frames());
    double gainDb = settings.targetLufs - integratedLoudness(audio);
    MasterReport report;
    // Limiting takes back part of each added decibel, so the gain is found
    // by the secant method on (gain, loudness) pairs.
    double previousGain = 0.0, previousLoudness = 0.0;
    for (int round = 0; round < 8; ++round) {
        const float scale = dbToGain(static_cast<float>(gainDb));
        std::vector<float> scaled(peaks.size());
        for (std::size_t i = 0; i < peaks.size(); ++i) scaled[i] = peaks[i] * scale;
        std::vector<float> gain = limiterGain(scaled, ceiling, lookAhead, settings.release);
        applyGain(audio, gain, scale, out);
        report.loudness = integratedLoudness(out);
        report.gainDb = gainDb;
        float deepest = *std::min_element(gain.begin(), gain.end());
        report.deepestReduction = -gainToDb(std::max(deepest, 1e-6f));
        const float oneDb = dbToGain(-1.0f), threeDb = dbToGain(-3.0f);
        const auto frames = static_cast<double>(std::max<std::size_t>(gain.size(), 1));
        report.limitedOver1Db = static_cast<double>(std::count_if(gain.begin(), gain.end(), [&](float g) { return g < oneDb; })) / frames;
        report.limitedOver3Db = static_cast<double>(std::count_if(gain.begin(), gain.end(), [&](float g) { return g < threeDb; })) / frames;
        double error = settings.targetLufs - report.loudness;
        if (std::fabs(error) < 0.03) break;
        double slope = 1.0;
        if (round > 0 && std::fabs(gainDb - previousGain) > 1e-6)
            slope = std::clamp((report.loudness - previousLoudness) / (gainDb - previousGain), 0.2, 1.0);
        previousGain = gainDb;
        previousLoudness = report.loudness;
        gainDb += error / slope;
    }
    audio = std::move(out);
    report.truePeak = truePeakDb(audio);
    report.samplePeak = samplePeakDb(audio);
    return report;
}

}  // namespace music
