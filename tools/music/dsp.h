// Small signal-processing pieces the instruments are built from: oscillators,
// a state-variable filter, envelopes and a deterministic noise source. All are
// plain value types with inline per-sample steps, so a note renders without
// allocation or virtual calls.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "audio_buffer.h"

namespace music {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * kPi;

inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float gainToDb(float gain) { return 20.0f * std::log10(gain); }

// sin(2 pi x) for any x, from a polynomial on a quarter period: about
// 1e-6 from the library sine and several times faster in the voice loops.
inline float sinTurns(float x) {
    x -= std::floor(x);                      // [0, 1)
    float half = x < 0.5f ? 1.0f : -1.0f;    // second half mirrors the first
    x = x < 0.5f ? x : x - 0.5f;             // [0, 0.5)
    x = x < 0.25f ? x : 0.5f - x;            // [0, 0.25]: sin is symmetric about the quarter
    float t = kTwoPi * x;                    // [0, pi/2]
    float t2 = t * t;
    float p = t * (1.0f + t2 * (-1.0f / 6.0f + t2 * (1.0f / 120.0f + t2 * (-1.0f / 5040.0f + t2 * (1.0f / 362880.0f)))));
    return half * p;
}

// Equal-power pan: -1 left, 0 centre, +1 right.
struct PanGains {
    float left;
    float right;
};
inline PanGains panGains(float pan) {
    float angle = (pan + 1.0f) * 0.25f * kPi;
    return {std::cos(angle) * std::numbers::sqrt2_v<float>, std::sin(angle) * std::numbers::sqrt2_v<float>};
}

// xorshift32: the same sequence on every run for the same seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state_;
};

// Correction that takes the step out of a naive sawtooth or square (PolyBLEP).
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Phase accumulator in [0, 1) with band-limited waveforms.
class Oscillator {
public:
    void setPhase(float phase) { phase_ = phase - std::floor(phase); }
    void setFrequency(float hz) { step_ = hz / kSampleRate; }
    float phase() const { return phase_; }

    float saw() {
        float value = 2.0f * phase_ - 1.0f - polyBlep(phase_, step_);
        advance();
        return value;
    }
    float square() {
        float value = phase_ < 0.5f ? 1.0f : -1.0f;
        value += polyBlep(phase_, step_);
        float shifted = phase_ + 0.5f;
        shifted -= std::floor(shifted);
        value -= polyBlep(shifted, step_);
        advance();
        return value;
    }
    float sine() {
        float value = sinTurns(phase_);
        advance();
        return value;
    }
    float triangle() {
        float value = phase_ < 0.5f ? 4.0f * phase_ - 1.0f : 3.0f - 4.0f * phase_;
        advance();
        return value;
    }

private:
    void advance() {
        phase_ += step_;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
    }
    float phase_ = 0.0f;
    float step_ = 0.0f;
};

// Trapezoidal state-variable filter; low, band and high outputs from one step.
class Svf {
public:
    void setup(float cutoffHz, float resonance) {
        float limited = std::fmin(std::fmax(cutoffHz, 10.0f), 0.45f * kSampleRate);
        float g = std::tan(kPi * limited / kSampleRate);
        k_ = 2.0f - 2.0f * std::fmin(std::fmax(resonance, 0.0f), 0.98f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void process(float input) {
        float v3 = input - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = input - k_ * v1 - v2;
    }
    float low(float input) { process(input); return low_; }
    float band(float input) { process(input); return band_; }
    float high(float input) { process(input); return high_; }
    float lastLow() const { return low_; }
    float lastBand() const { return band_; }
    float lastHigh() const { return high_; }

private:
    float k_ = 2.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
    float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// Attack-decay-sustain-release envelope: linear attack, exponential decay and
// release (time constants in seconds reach about -60 dB).
class Adsr {
public:
    Adsr(float attack, float decay, float sustain, float release)
        : attackStep_(attack > 0.0f ? 1.0f / (attack * kSampleRate) : 1.0f),
          decayFactor_(timeToFactor(decay)),
          sustain_(sustain),
          releaseFactor_(timeToFactor(release)) {}

    void release() { releasing_ = true; }
    float next() {
        if (releasing_) {
            value_ *= releaseFactor_;
        } else if (attacking_) {
            value_ += attackStep_;
            if (value_ >= 1.0f) {
                value_ = 1.0f;
                attacking_ = false;
            }
        } else {
            value_ = sustain_ + (value_ - sustain_) * decayFactor_;
        }
        return value_;
    }
    float value() const { return value_; }

    static float timeToFactor(float seconds) {
        return seconds > 0.0f ? std::exp(-6.9f / (seconds * kSampleRate)) : 0.0f;
    }

private:
    float attackStep_;
    float decayFactor_;
    float sustain_;
    float releaseFactor_;
    float value_ = 0.0f;
    bool attacking_ = true;
    bool releasing_ = false;
};

// Soft saturation that keeps small signals linear.
inline float softClip(float x) {
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

}  // namespace music
