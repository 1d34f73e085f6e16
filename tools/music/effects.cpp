/*
 * Builds the mix's shared effects from plain ring buffers. Each Comb and Allpass owns a
 * fixed-length delay line whose index wraps at its length. ReverbChannel sums eight combs in
 * parallel and passes that sum through four allpasses in series, and reverb runs one such channel
 * per side after a pre-delay and a low cut. pingPongDelay keeps two lines that feed each other,
 * and duckingCurve builds a gain curve from trigger positions. Each function reads its input front
 * to back and returns a new buffer or curve of the given length, so any tail that would run past
 * the end is cut off there.
 */
#include "effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp.h"

namespace music {
namespace {

// Feedback comb: the sample read back is one line length old, and before it goes back into the
// line it passes a one-pole low-pass (store_). With damping 0.14, each pass keeps 86% of the new
// sample and 14% of the previous filtered value, so high frequencies die away first.
class Comb {
public:
    explicit Comb(std::size_t length) : buffer_(length, 0.0f) {}
    float process(float input, float feedback, float damping) {
        float output = buffer_[index_];
        store_ = output * (1.0f - damping) + store_ * damping;
        buffer_[index_] = input + store_ * feedback;
        if (++index_ == buffer_.size()) index_ = 0;
        return output;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
    float store_ = 0.0f;
};

// Diffuser run in series after the combs, with a fixed gain of 0.5: it smears the comb echoes into
// denser reflections.
class Allpass {
public:
    explicit Allpass(std::size_t length) : buffer_(length, 0.0f) {}
    float process(float input) {
        float delayed = buffer_[index_];
        float output = delayed - input;
        buffer_[index_] = input + delayed * 0.5f;
        if (++index_ == buffer_.size()) index_ = 0;
        return output;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
};

// One channel of the reverb; the right channel's lines are a little longer so
// the two sides decorrelate.
class ReverbChannel {
public:
    // Both channels use the same lengths offset by spread samples: 0 on the left and 23 on the
    // right, so the right combs run from 1139 to 1640 samples.
    explicit ReverbChannel(std::size_t spread) {
        static constexpr std::array<std::size_t, 8> combLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<std::size_t, 4> allpassLengths{556, 441, 341, 225};
        for (std::size_t length : combLengths) combs_.emplace_back(length + spread);
        for (std::size_t length : allpassLengths) allpasses_.emplace_back(length + spread);
    }
    float process(float input, float feedback, float damping) {
        float sum = 0.0f;
        for (Comb& comb : combs_) sum += comb.process(input, feedback, damping);
        for (Allpass& allpass : allpasses_) sum = allpass.process(sum);
        return sum;
    }

private:
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

}  // namespace

StereoBuffer reverb(const StereoBuffer& send, const ReverbSettings& settings) {
    const std::size_t frames = send.frames();
    StereoBuffer wet(frames);
    ReverbChannel left(0), right(23);
    // roomSize 0 gives feedback 0.7 and roomSize 1 gives 0.98; the default 0.86 gives about 0.94.
    const float feedback = 0.7f + 0.28f * settings.roomSize;
    // The default damping of 0.35 reaches the combs as 0.14.
    const float damping = settings.damping * 0.4f;
    // Truncated to whole samples: the default 0.025 s is 1102 samples, during which the reverb
    // input stays silent.
    const auto preDelay = static_cast<std::size_t>(settings.preDelay * kSampleRate);
    Svf lowCutLeft, lowCutRight;
    lowCutLeft.setup(settings.lowCut, 0.0f);
    lowCutRight.setup(settings.lowCut, 0.0f);
    constexpr float inputGain = 0.015f;
    for (std::size_t i = 0; i < frames; ++i) {
        float inLeft = 0.0f, inRight = 0.0f;
        if (i >= preDelay) {
            inLeft = lowCutLeft.high(send.left[i - preDelay]);
            inRight = lowCutRight.high(send.right[i - preDelay]);
        }
        // Each side's input is the summed send plus its own side, both times 0.015, so left
        // receives (2L + R) times 0.015. The tails share most of their material but keep a trace
        // of the stereo image. The small gain offsets the level that eight combs at high feedback
        // build up.
        float mono = (inLeft + inRight) * inputGain;
        float wetLeft = left.process(mono + inLeft * inputGain, feedback, damping);
        float wetRight = right.process(mono + inRight * inputGain, feedback, damping);
        wet.left[i] = wetLeft;
        wet.right[i] = wetRight;
    }
    return wet;
}

StereoBuffer pingPongDelay(const StereoBuffer& send, const DelaySettings& settings) {
    const std::size_t frames = send.frames();
    StereoBuffer wet(frames);
    // At least one sample long, so a time under one sample still leaves a usable line; 0.33 s is
    // 14553 samples.
    const auto length = std::max<std::size_t>(1, static_cast<std::size_t>(settings.time * kSampleRate));
    std::vector<float> lineLeft(length, 0.0f), lineRight(length, 0.0f);
    Svf toneLeft, toneRight;
    toneLeft.setup(settings.tone, 0.0f);
    toneRight.setup(settings.tone, 0.0f);
    std::size_t index = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        float outLeft = lineLeft[index];
        float outRight = lineRight[index];
        float mono = 0.5f * (send.left[i] + send.right[i]);
        // Each slot is read before it is written, so each line delays by exactly length samples. A
        // sound sent at t comes out on the left at t + length, on the right at t + 2*length scaled
        // by feedback, then on the left at t + 3*length scaled by feedback squared. Every pass
        // goes through one more low-pass at tone.
        lineLeft[index] = toneLeft.low(mono + outRight * settings.feedback);
        lineRight[index] = toneRight.low(outLeft * settings.feedback);
        wet.left[i] = outLeft;
        wet.right[i] = outRight;
        if (++index == length) index = 0;
    }
    return wet;
}

std::vector<float> duckingCurve(const std::vector<long long>& triggers, std::size_t frames, float release) {
    std::vector<float> curve(frames, 0.0f);
    // The rise takes 0.004 s, truncated to 176 samples; the fall lasts release seconds, so 0.25 s
    // is 11025 samples.
    const auto attack = static_cast<long long>(0.004 * kSampleRate);
    const auto span = static_cast<long long>(release * kSampleRate);
    const auto total = static_cast<long long>(frames);
    for (long long start : triggers) {
        for (long long i = 0; i < attack + span; ++i) {
            long long at = start + i;
            // A trigger before the buffer start skips its early samples, and the loop stops at the
            // buffer's end.
            if (at < 0) continue;
            if (at >= total) break;
            float value;
            if (i < attack) {
                value = static_cast<float>(i) / static_cast<float>(attack);
            } else {
                // A raised-cosine recovery: the pump breathes instead of clicking.
                float x = static_cast<float>(i - attack) / static_cast<float>(span);
                // x runs from 0 to just under 1, so the value falls from 1 towards 0; at x = 0.5
                // it is 0.5.
                value = 0.5f + 0.5f * std::cos(kPi * x);
            }
            auto index = static_cast<std::size_t>(at);
            // Overlapping triggers keep the larger value, so a new hit during a recovery never
            // lowers the curve.
            curve[index] = std::max(curve[index], value);
        }
    }
    return curve;
}

}  // namespace music
