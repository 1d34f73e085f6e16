#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace music {
namespace {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting filter, derived for any sample rate from
// the analogue prototypes behind the 48 kHz coefficients of BS.1770.
Biquad highShelf(int sampleRate) {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

Biquad highPass(int sampleRate) {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

// K-weighted energy of each 100 ms quarter-block, summed over both channels.
std::vector<double> quarterBlockEnergies(const StereoBuffer& audio, int sampleRate) {
    const std::size_t quarter = static_cast<std::size_t>(sampleRate) / 10;
    std::vector<double> energies(audio.frames() / quarter, 0.0);
    const std::vector<float>* channels[2] = {&audio.left, &audio.right};
    for (const std::vector<float>* channel : channels) {
        Biquad shelf = highShelf(sampleRate);
        Biquad pass = highPass(sampleRate);
        for (std::size_t q = 0; q < energies.size(); ++q) {
            double sum = 0.0;
            for (std::size_t i = q * quarter; i < (q + 1) * quarter; ++i) {
                double y = pass.process(shelf.process((*channel)[i]));
                sum += y * y;
            }
            energies[q] += sum;
        }
    }
    return energies;
}

double loudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double integratedLoudness(const StereoBuffer& audio, int sampleRate) {
    const double quarter = static_cast<double>(sampleRate / 10);
    const std::vector<double> energies = quarterBlockEnergies(audio, sampleRate);
    std::vector<double> blocks;  // mean square of each 400 ms block
    for (std::size_t q = 3; q < energies.size(); ++q)
        blocks.push_back((energies[q - 3] + energies[q - 2] + energies[q - 1] + energies[q]) / (4.0 * quarter));

    auto gatedMean = [&blocks](double threshold) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double z : blocks) {
            if (z > 0.0 && loudnessOf(z) > threshold) {
                sum += z;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absoluteMean = gatedMean(-70.0);
    if (absoluteMean <= 0.0) return -std::numeric_limits<double>::infinity();
    const double relativeMean = gatedMean(loudnessOf(absoluteMean) - 10.0);
    return loudnessOf(relativeMean);
}

TruePeakInterpolator::TruePeakInterpolator()
    : coefficients_(kPhases * kTapsPerPhase), history_(2 * kTapsPerPhase, 0.0f) {
    // Windowed sinc at the input Nyquist frequency, sampled at four times the
    // input rate; phase p holds the taps that produce the point p/4 of a
    // sample before the newest centre.
    // An odd length (the last tap stays zero) centres the filter on an input
    // sample, so the four phases give the points 0, 1/4, 1/2 and 3/4 of the
    // way between two input samples.
    const int length = kPhases * kTapsPerPhase - 1;
    const double centre = (length - 1) / 2.0;
    for (int n = 0; n < length; ++n) {
        double x = (n - centre) / kPhases;
        double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        // Blackman-Harris window.
        double w = 2.0 * std::numbers::pi * n / (length - 1);
        double window = 0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
        coefficients_[index(n % kPhases, n / kPhases)] = static_cast<float>(sinc * window);
    }
    // Each phase sums to one so a constant stays a constant.
    for (int phase = 0; phase < kPhases; ++phase) {
        double sum = 0.0;
        for (int tap = 0; tap < kTapsPerPhase; ++tap) sum += coefficients_[index(phase, tap)];
        for (int tap = 0; tap < kTapsPerPhase; ++tap)
            coefficients_[index(phase, tap)] = static_cast<float>(coefficients_[index(phase, tap)] / sum);
    }
}

void TruePeakInterpolator::reset() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    position_ = 0;
}

float TruePeakInterpolator::push(float sample) {
    history_[static_cast<std::size_t>(position_)] = sample;
    history_[static_cast<std::size_t>(position_ + kTapsPerPhase)] = sample;
    position_ = (position_ + 1) % kTapsPerPhase;
    // history_[position_ .. position_ + kTapsPerPhase) now runs oldest to newest.
    const float* window = history_.data() + position_;
    // The four phases side by side: four independent sums the compiler can
    // keep in one vector register.
    float sums[kPhases] = {};
    for (int tap = 0; tap < kTapsPerPhase; ++tap) {
        const float* taps = coefficients_.data() + index(0, kTapsPerPhase - 1 - tap);
        const float x = window[tap];
        for (int phase = 0; phase < kPhases; ++phase) sums[phase] += taps[phase] * x;
    }
    float peak = 0.0f;
    for (float sum : sums) peak = std::max(peak, std::fabs(sum));
    return peak;
}

double truePeakDb(const StereoBuffer& audio) {
    float peak = 0.0f;
    const std::vector<float>* channels[2] = {&audio.left, &audio.right};
    for (const std::vector<float>* channel : channels) {
        TruePeakInterpolator interpolator;
        for (float sample : *channel) peak = std::max(peak, interpolator.push(sample));
        for (int i = 0; i < TruePeakInterpolator::kTapsPerPhase; ++i) peak = std::max(peak, interpolator.push(0.0f));
    }
    return 20.0 * std::log10(std::max(peak, 1e-12f));
}

double samplePeakDb(const StereoBuffer& audio) {
    float peak = 0.0f;
    for (float s : audio.left) peak = std::max(peak, std::fabs(s));
    for (float s : audio.right) peak = std::max(peak, std::fabs(s));
    return 20.0 * std::log10(std::max(peak, 1e-12f));
}

}  // namespace music
