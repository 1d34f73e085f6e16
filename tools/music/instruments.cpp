/*
 * Renders one note of any instrument by adding it into a stereo buffer. renderNote asks noteSpan
 * how long the note sounds, builds a NoteFrame that clips that span to the buffer, and dispatches
 * to the instrument's render function. Every render function runs its oscillators, filters and
 * envelopes from the note's first sample but writes only samples first to last - 1. A note that
 * began before the buffer therefore arrives with the state it would have had. Percussion and bells
 * decay on their own; the other instruments hold for the note's length and then release through a
 * tail.
 */
#include "instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp.h"

namespace music {
namespace {

// Filters and slow modulators update once per block; an LFO stepped only then is set to
// kControlBlock times its real rate.
constexpr int kControlBlock = 16;  // filters retune every this many samples

// Squared velocity: 0.5 gives a quarter of full gain, about -12 dB.
float velocityGain(float velocity) { return velocity * velocity; }

// The part of a note's samples that lies inside the buffer, and the helpers
// every instrument needs to walk it.
struct NoteFrame {
    long long first = 0;  // index within the note of the first sample written
    long long last = 0;   // one past the last
    // Patch gain times velocity gain, and for one-shots also the clip's starting gain.
    float gain = 1.0f;
    // The values panGains(0) gives at centre, so an unpanned source keeps unit level.
    PanGains pan{1.0f, 1.0f};
    const NoteEvent* note = nullptr;

    // Position through the note's length, held at 1 in the tail; a length of 0 counts as 1, so
    // nothing divides by zero.
    float progress(long long i) const {
        float p = static_cast<float>(i) / static_cast<float>(std::max<long long>(note->length, 1));
        return std::min(p, 1.0f);
    }
    float rampGain(long long i) const {
        float p = progress(i);
        return note->gainStart + (note->gainEnd - note->gainStart) * p;
    }
    float rampCutoff(long long i) const {
        // Geometric interpolation: filter sweeps sound even on a log scale.
        float p = progress(i);
        // The cutoff values scale the patch cutoff: going from 0.5 to 2.0, halfway (p = 0.5) gives
        // 1.0, not 1.25.
        return note->cutoffStart * std::pow(note->cutoffEnd / note->cutoffStart, p);
    }
};

// Percussion sounds for its decay however short the step; the rest hold for
// the note and then release.
bool isOneShot(Instrument instrument) {
    switch (instrument) {
        case Instrument::Kick:
        case Instrument::Snare:
        case Instrument::Hat:
        case Instrument::Crash:
        case Instrument::Impact:
        case Instrument::Bell:
            return true;
        default:
            return false;
    }
}

NoteFrame frameFor(const Patch& patch, const NoteEvent& note, long long span, const StereoBuffer& out) {
    NoteFrame frame;
    frame.note = &note;
    long long frames = static_cast<long long>(out.frames());
    // first skips samples before the buffer start, and last stops at the span or the buffer end,
    // whichever comes sooner. Start -100 gives first 100; start 1000 with 1200 frames and span 500
    // gives last 200.
    frame.first = std::max(0LL, -note.start);
    frame.last = std::min(span, frames - note.start);
    frame.gain = dbToGain(patch.gainDb) * velocityGain(note.velocity);
    // Percussion and bells take the clip's gain at their start; the held
    // instruments follow it through the note (NoteFrame::rampGain).
    if (isOneShot(patch.instrument)) frame.gain *= note.gainStart;
    // One equal-power pair for the whole note; instruments with their own stereo spread build it
    // inside.
    frame.pan = panGains(patch.pan);
    return frame;
}

// Mixes by addition, so overlapping notes sum; callers keep index in range through first and last.
inline void add(StereoBuffer& out, long long index, float left, float right) {
    out.left[static_cast<std::size_t>(index)] += left;
    out.right[static_cast<std::size_t>(index)] += right;
}

// Seconds of silence-bound tail after the note-off for each instrument.
float tailSeconds(const Patch& patch) {
    // timeToFactor reaches about -60 dB in the given seconds, and 10% more lets the decay finish
    // before the note is cut. Risers and swells get 0.01 s (441 samples) for their own short fade
    // after the note.
    switch (patch.instrument) {
        case Instrument::Kick:
        case Instrument::Snare:
        case Instrument::Hat:
        case Instrument::Crash:
        case Instrument::Impact:
            return patch.decay * 1.1f;
        case Instrument::Bell:
            return patch.decay * 1.1f;
        case Instrument::Riser:
        case Instrument::Swell:
            return 0.01f;
        default:
            return patch.release * 1.1f;
    }
}

// ---- drums -----------------------------------------------------------------

void renderKick(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    // Seeded per note, so a note's click is the same on every render.
    Noise noise(f.note->seed);
    Svf clickFilter;
    clickFilter.setup(3000.0f, 0.1f);
    float phase = 0.0f;
    float amp = 1.0f;
    const float ampFactor = Adsr::timeToFactor(p.decay);
    const float pitchFactor = Adsr::timeToFactor(p.decay * 0.18f);
    // sweep starts at pitchDrop - 1 and decays towards 0 with 18% of the body's time constant. The
    // pitch therefore falls from pitch times pitchDrop to pitch: pitch 50 with pitchDrop 4 starts
    // at 200 Hz.
    float sweep = p.pitchDrop - 1.0f;
    float click = p.click;
    const float clickFactor = Adsr::timeToFactor(0.012f);
    const float drive = 1.0f + p.drive * 4.0f;
    for (long long i = 0; i < f.last; ++i) {
        float hz = p.pitch * (1.0f + sweep);
        sweep *= pitchFactor;
        phase += hz / kSampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // An 88-sample (2 ms) linear rise softens the onset of the body.
        float attack = i < 88 ? static_cast<float>(i) / 88.0f : 1.0f;
        float body = sinTurns(phase) * amp * attack;
        // The click is noise high-passed at 3 kHz that falls about 60 dB in 12 ms.
        float clickSample = clickFilter.high(noise.next()) * click;
        amp *= ampFactor;
        click *= clickFactor;
        float x = body + clickSample;
        // Dividing by softClip(drive) maps an input of 1 back to 1, so more drive thickens the
        // wave without raising its peak.
        if (p.drive > 0.0f) x = softClip(x * drive) / softClip(drive);
        // Samples before first are computed and dropped, which keeps phase and decays in step for
        // a note that started before the buffer.
        if (i >= f.first) {
            float s = x * f.gain;
            add(out, f.note->start + i, s * f.pan.left, s * f.pan.right);
        }
    }
}

void renderSnare(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noise(f.note->seed);
    Svf band;
    band.setup(p.cutoff, 0.3f);
    Svf air;
    air.setup(7000.0f, 0.1f);
    float tone = 1.0f;
    float rattle = 1.0f;
    const float toneFactor = Adsr::timeToFactor(p.decay * 0.4f);
    const float rattleFactor = Adsr::timeToFactor(p.decay);
    // Two sines 1.72 apart form the drum's tone; both start 50% sharp and settle within about 20
    // ms.
    float phase1 = 0.0f, phase2 = 0.0f;
    float sweep = 0.5f;
    const float sweepFactor = Adsr::timeToFactor(0.02f);
    for (long long i = 0; i < f.last; ++i) {
        float bend = 1.0f + sweep;
        sweep *= sweepFactor;
        phase1 += p.pitch * bend / kSampleRate;
        phase2 += p.pitch * 1.72f * bend / kSampleRate;
        phase1 -= std::floor(phase1);
        phase2 -= std::floor(phase2);
        float n = noise.next();
        float body = (sinTurns(phase1) + 0.5f * sinTurns(phase2)) * tone * 0.6f;
        // One noise sample drives two filters: a resonant band-pass at the patch cutoff and a 7
        // kHz high-pass. The tone fades with 40% of the decay time, the noise with all of it.
        float snares = (band.band(n) * 1.6f + air.high(n) * 0.5f) * rattle;
        tone *= toneFactor;
        rattle *= rattleFactor;
        float x = body + snares;
        // Unlike the kick, the driven signal is not rescaled afterwards.
        if (p.drive > 0.0f) x = softClip(x * (1.0f + p.drive * 3.0f));
        if (i >= f.first) {
            float s = x * f.gain;
            add(out, f.note->start + i, s * f.pan.left, s * f.pan.right);
        }
    }
}

// Six square waves at inharmonic ratios: the metal of hats and cymbals.
struct Metal {
    std::array<float, 6> phase{};
    std::array<float, 6> step{};
    explicit Metal(float baseHz) {
        static constexpr std::array<float, 6> ratios{1.0f, 1.4826f, 1.8003f, 2.5461f, 2.6303f, 3.8967f};
        for (std::size_t k = 0; k < ratios.size(); ++k) step[k] = baseHz * ratios[k] / kSampleRate;
    }
    float next() {
        float sum = 0.0f;
        for (std::size_t k = 0; k < phase.size(); ++k) {
            phase[k] += step[k];
            if (phase[k] >= 1.0f) phase[k] -= 1.0f;
            sum += phase[k] < 0.5f ? 1.0f : -1.0f;
        }
        // Six values of plus or minus 1 divided by 6 stay within [-1, 1], in steps of 1/3.
        return sum * (1.0f / 6.0f);
    }
};

void renderHat(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noise(f.note->seed);
    Metal metal(p.pitch);
    Svf highPass;
    highPass.setup(p.cutoff, 0.2f);
    Svf shine;
    shine.setup(std::min(p.cutoff * 1.5f, 16000.0f), 0.4f);
    float amp = 1.0f;
    const float ampFactor = Adsr::timeToFactor(p.decay);
    // At least one sample, so the attack never divides by zero; an attack of 0 gives full level
    // from the second sample.
    const long long attackSamples = std::max(1LL, static_cast<long long>(p.attack * kSampleRate));
    for (long long i = 0; i < f.last; ++i) {
        float source = 0.55f * metal.next() + 0.45f * noise.next();
        float x = highPass.high(source);
        // Adds the band output of a resonant filter 1.5 times above the high-pass, capped at 16
        // kHz.
        x = 0.7f * x + 0.5f * shine.band(x);
        float attack = i < attackSamples ? static_cast<float>(i) / static_cast<float>(attackSamples) : 1.0f;
        x *= amp * attack;
        amp *= ampFactor;
        if (i >= f.first) {
            float s = x * f.gain;
            add(out, f.note->start + i, s * f.pan.left, s * f.pan.right);
        }
    }
}

void renderCrash(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noiseLeft(f.note->seed);
    // The different seed gives each side its own noise, while the metal part is shared; the
    // multiplication wraps in 32 bits.
    Noise noiseRight(f.note->seed * 7919u + 13u);
    Metal metal(p.pitch);
    Svf highLeft, highRight;
    highLeft.setup(p.cutoff, 0.1f);
    highRight.setup(p.cutoff, 0.1f);
    float amp = 1.0f;
    const float ampFactor = Adsr::timeToFactor(p.decay);
    for (long long i = 0; i < f.last; ++i) {
        float m = metal.next() * 0.4f;
        float left = highLeft.high(m + noiseLeft.next() * 0.6f) * amp;
        float right = highRight.high(m + noiseRight.next() * 0.6f) * amp;
        amp *= ampFactor;
        if (i >= f.first) add(out, f.note->start + i, left * f.gain * f.pan.left, right * f.gain * f.pan.right);
    }
}

void renderImpact(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noise(f.note->seed);
    Svf rumble;
    rumble.setup(p.cutoff, 0.2f);
    float phase = 0.0f;
    float boom = 1.0f, burst = 1.0f;
    const float boomFactor = Adsr::timeToFactor(p.decay);
    // The low-passed noise burst fades four times faster than the sine boom, and the pitch falls
    // from pitch times pitchDrop with half the decay time.
    const float burstFactor = Adsr::timeToFactor(p.decay * 0.25f);
    float sweep = p.pitchDrop - 1.0f;
    const float sweepFactor = Adsr::timeToFactor(p.decay * 0.5f);
    for (long long i = 0; i < f.last; ++i) {
        phase += p.pitch * (1.0f + sweep) / kSampleRate;
        phase -= std::floor(phase);
        sweep *= sweepFactor;
        // A 220-sample (5 ms) rise softens the boom's onset.
        float attack = i < 220 ? static_cast<float>(i) / 220.0f : 1.0f;
        float x = sinTurns(phase) * boom * attack + rumble.low(noise.next()) * burst * 1.5f;
        boom *= boomFactor;
        burst *= burstFactor;
        // Always soft-clipped: with drive 0 the factor is 1, and peaks beyond the clip's linear
        // range are still rounded off.
        x = softClip(x * (1.0f + p.drive * 3.0f));
        if (i >= f.first) {
            float s = x * f.gain;
            add(out, f.note->start + i, s * f.pan.left, s * f.pan.right);
        }
    }
}

// ---- tonal instruments -----------------------------------------------------

void renderSub(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    Oscillator osc;
    osc.setFrequency(midiToHz(f.note->pitch));
    const float drive = 1.0f + p.drive * 3.0f;
    // norm makes a full-scale sine peak at 1 after clipping, at any drive.
    const float norm = 1.0f / softClip(drive);
    for (long long i = 0; i < f.last; ++i) {
        // The note-off falls exactly at the note's length; the samples after it are the release
        // tail that noteSpan added.
        if (i == f.note->length) env.release();
        float x = softClip(osc.sine() * drive) * norm * env.next() * f.rampGain(i);
        if (i >= f.first) {
            float s = x * f.gain;
            add(out, f.note->start + i, s * f.pan.left, s * f.pan.right);
        }
    }
}

void renderReese(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    const float hz = midiToHz(f.note->pitch);
    // At least two voices. With 3, spread takes -1, 0 and +1, so the outer voices sit detune
    // semitones below and above the note.
    const int voices = std::clamp(p.voices, 2, 6);
    std::array<Oscillator, 6> saws;
    std::array<float, 6> voicePan{};
    for (int v = 0; v < voices; ++v) {
        float spread = voices > 1 ? static_cast<float>(v) / static_cast<float>(voices - 1) * 2.0f - 1.0f : 0.0f;
        saws[static_cast<std::size_t>(v)].setFrequency(hz * std::exp2(spread * p.detune / 12.0f));
        saws[static_cast<std::size_t>(v)].setPhase(0.37f * static_cast<float>(v));
        // A linear weight rather than equal-power: a voice at pan 0.5 goes 0.5 to the left and 1.5
        // to the right.
        voicePan[static_cast<std::size_t>(v)] = spread * p.width;
    }
    Oscillator sub;  // a clean sine under the saws: the weight the filter takes away
    sub.setFrequency(hz);
    Svf filterLeft, filterRight;
    float envFilter = p.filterEnv;
    const float envFilterFactor = Adsr::timeToFactor(p.filterDecay);
    const float drive = 1.0f + p.drive * 4.0f;
    const float norm = 1.0f / static_cast<float>(voices);
    float left = 0.0f, right = 0.0f;
    for (long long i = 0; i < f.last; ++i) {
        if (i % kControlBlock == 0) {
            // envFilter is in octaves and decays towards 0 with filterDecay, so filterEnv 3 starts
            // the cutoff 8 times higher. It decays every sample but reaches the filters once per
            // block.
            float cutoff = p.cutoff * f.rampCutoff(i) * std::exp2(envFilter);
            filterLeft.setup(cutoff, p.resonance);
            filterRight.setup(cutoff, p.resonance);
        }
        envFilter *= envFilterFactor;
        if (i == f.note->length) env.release();
        float sumLeft = 0.0f, sumRight = 0.0f;
        for (int v = 0; v < voices; ++v) {
            float s = saws[static_cast<std::size_t>(v)].saw();
            float pan = voicePan[static_cast<std::size_t>(v)];
            sumLeft += s * (1.0f - pan);
            sumRight += s * (1.0f + pan);
        }
        // The saws are low-passed and clipped first; the sub sine is added afterwards, so neither
        // filter nor drive touches it.
        left = softClip(filterLeft.low(sumLeft * norm) * drive);
        right = softClip(filterRight.low(sumRight * norm) * drive);
        float subSample = sub.sine() * 0.8f;
        float e = env.next() * f.rampGain(i) * f.gain;
        if (i >= f.first) {
            add(out, f.note->start + i, (left * 0.6f + subSample) * e * f.pan.left,
                (right * 0.6f + subSample) * e * f.pan.right);
        }
    }
}

void renderPad(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    const float hz = midiToHz(f.note->pitch);
    // The sum is scaled by 1/sqrt(voices), so 4 voices are scaled by 0.5 and extra voices add
    // density with less rise in level.
    const int voices = std::clamp(p.voices, 1, 8);
    std::array<Oscillator, 8> saws;
    std::array<float, 8> toLeft{}, toRight{};
    for (int v = 0; v < voices; ++v) {
        auto k = static_cast<std::size_t>(v);
        float spread = voices > 1 ? static_cast<float>(v) / static_cast<float>(voices - 1) * 2.0f - 1.0f : 0.0f;
        saws[k].setFrequency(hz * std::exp2(spread * p.detune / 12.0f));
        // Fixed, note-dependent start phases: the unison does not start in step.
        saws[k].setPhase(std::fmod(0.618f * static_cast<float>(v + 1) + f.note->pitch * 0.1f, 1.0f));
        // Alternate voices flip the sign of their pan, so neighbours in pitch land on opposite
        // sides; with 4 voices and width 1 the pans are -1, +1/3, +1/3 and -1.
        PanGains g = panGains(spread * p.width * ((v & 1) ? -1.0f : 1.0f));
        toLeft[k] = g.left;
        toRight[k] = g.right;
    }
    Svf filterLeft, filterRight;
    const float norm = 1.0f / std::sqrt(static_cast<float>(voices));
    Oscillator vibrato;  // stepped once per control block
    // Its real rate is the bracket in hertz: note 62 gives 62 % 5 = 2 and so 0.4 Hz.
    vibrato.setFrequency(kControlBlock * (0.3f + 0.05f * static_cast<float>(static_cast<int>(f.note->pitch) % 5)));
    float wobble = 1.0f;
    float ramp = 1.0f;
    for (long long i = 0; i < f.last; ++i) {
        if (i % kControlBlock == 0) {
            float cutoff = p.cutoff * f.rampCutoff(i);
            filterLeft.setup(cutoff, p.resonance);
            filterRight.setup(cutoff, p.resonance);
            // A slow swell in level: the pad breathes.
            wobble = 1.0f + p.vibrato * 0.25f * vibrato.sine();
            // The pad takes its clip gain once per block, not per sample.
            ramp = f.rampGain(i);
        }
        if (i == f.note->length) env.release();
        float sumLeft = 0.0f, sumRight = 0.0f;
        for (int v = 0; v < voices; ++v) {
            auto k = static_cast<std::size_t>(v);
            float s = saws[k].saw();
            sumLeft += s * toLeft[k];
            sumRight += s * toRight[k];
        }
        float e = env.next() * ramp * f.gain * norm * wobble;
        if (i >= f.first) {
            add(out, f.note->start + i, filterLeft.low(sumLeft) * e * f.pan.left,
                filterRight.low(sumRight) * e * f.pan.right);
        } else {
            // Before the buffer start the filters still take each sample, so their state matches
            // an uncut render; on the other branch low() does the same step.
            filterLeft.process(sumLeft);
            filterRight.process(sumRight);
        }
    }
}

void renderLead(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    const float hz = midiToHz(f.note->pitch);
    Oscillator sawA, sawB, square, lfo;
    // The second saw starts half a cycle after the first and is later detuned by detune semitones;
    // the square sits an octave below.
    sawB.setPhase(0.5f);
    // The resulting vibrato runs at 5.2 Hz.
    lfo.setFrequency(5.2f * kControlBlock);  // stepped once per control block
    Svf filter;
    float envFilter = p.filterEnv;
    const float envFilterFactor = Adsr::timeToFactor(p.filterDecay);
    const float detune = std::exp2(p.detune / 12.0f);
    const long long vibratoDelay = static_cast<long long>(0.18f * kSampleRate);
    for (long long i = 0; i < f.last; ++i) {
        if (i % kControlBlock == 0) {
            // Vibrato waits 0.18 s (7938 samples), then deepens linearly to full over 0.3 s;
            // p.vibrato is its full depth in semitones.
            float depth = i > vibratoDelay ? std::min(1.0f, static_cast<float>(i - vibratoDelay) / (0.3f * kSampleRate)) : 0.0f;
            float vib = std::exp2(p.vibrato * depth * lfo.sine() / 12.0f);
            sawA.setFrequency(hz * vib);
            sawB.setFrequency(hz * vib * detune);
            square.setFrequency(hz * vib * 0.5f);
            filter.setup(p.cutoff * f.rampCutoff(i) * std::exp2(envFilter), p.resonance);
        }
        envFilter *= envFilterFactor;
        if (i == f.note->length) env.release();
        float x = filter.low(0.45f * sawA.saw() + 0.45f * sawB.saw() + 0.3f * square.square());
        if (p.drive > 0.0f) x = softClip(x * (1.0f + p.drive * 3.0f));
        float e = env.next() * f.rampGain(i) * f.gain;
        if (i >= f.first) add(out, f.note->start + i, x * e * f.pan.left, x * e * f.pan.right);
    }
}

void renderPluck(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    const float hz = midiToHz(f.note->pitch);
    Oscillator saw, square;
    saw.setFrequency(hz);
    // The square is detuned from the saw by detune semitones; the filter opens filterEnv octaves
    // above the cutoff and closes with filterDecay.
    square.setFrequency(hz * std::exp2(p.detune / 12.0f));
    Svf filter;
    float envFilter = p.filterEnv;
    const float envFilterFactor = Adsr::timeToFactor(p.filterDecay);
    for (long long i = 0; i < f.last; ++i) {
        if (i % kControlBlock == 0) filter.setup(p.cutoff * f.rampCutoff(i) * std::exp2(envFilter), p.resonance);
        envFilter *= envFilterFactor;
        if (i == f.note->length) env.release();
        float x = filter.low(0.6f * saw.saw() + 0.4f * square.square());
        float e = env.next() * f.rampGain(i) * f.gain;
        if (i >= f.first) add(out, f.note->start + i, x * e * f.pan.left, x * e * f.pan.right);
    }
}

void renderBell(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    const float hz = midiToHz(f.note->pitch);
    // Left and right carriers a fraction of a hertz apart: a slow shimmer.
    float carrierLeft = 0.0f, carrierRight = 0.0f, modulator = 0.0f;
    // Carriers at hz - 0.35 and hz + 0.35 drift through 0.7 cycles of phase against each other per
    // second.
    const float stepLeft = (hz - 0.35f) / kSampleRate;
    const float stepRight = (hz + 0.35f) / kSampleRate;
    // The modulator runs at fmRatio times the note; its index decays with filterDecay, so when
    // that is shorter than decay the sidebands fade before the carrier does.
    const float stepModulator = hz * p.fmRatio / kSampleRate;
    float amp = 1.0f;
    float index = p.fmIndex;
    const float ampFactor = Adsr::timeToFactor(p.decay);
    const float indexFactor = Adsr::timeToFactor(p.filterDecay);
    const long long attackSamples = std::max(1LL, static_cast<long long>(p.attack * kSampleRate));
    for (long long i = 0; i < f.last; ++i) {
        float m = sinTurns(modulator) * index;
        float attack = i < attackSamples ? static_cast<float>(i) / static_cast<float>(attackSamples) : 1.0f;
        float e = amp * attack * f.gain;
        // The index is in radians; dividing by 2 pi converts it to the turns that sinTurns
        // expects.
        float left = sinTurns(carrierLeft + m * (1.0f / kTwoPi)) * e;
        float right = sinTurns(carrierRight + m * (1.0f / kTwoPi)) * e;
        carrierLeft += stepLeft;
        carrierRight += stepRight;
        modulator += stepModulator;
        carrierLeft -= std::floor(carrierLeft);
        carrierRight -= std::floor(carrierRight);
        modulator -= std::floor(modulator);
        amp *= ampFactor;
        index *= indexFactor;
        // No ADSR and no rampGain: the bell decays on its own and took its clip gain in frameFor.
        if (i >= f.first) add(out, f.note->start + i, left * f.pan.left, right * f.pan.right);
    }
}

void renderDrone(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Adsr env(p.attack, p.decay, p.sustain, p.release);
    const float hz = midiToHz(f.note->pitch);
    // Engines a little out of tune with each other beat slowly against each other.
    static constexpr std::array<float, 6> ratios{1.0f, 1.0f, 1.4983f, 2.0f, 2.0f, 1.0f};
    static constexpr std::array<float, 6> detunes{-1.0f, 1.0f, 0.3f, -0.6f, 0.8f, 0.0f};
    static constexpr std::array<float, 6> levels{1.0f, 1.0f, 0.5f, 0.45f, 0.45f, 0.8f};
    std::array<Oscillator, 6> saws;
    for (std::size_t k = 0; k < saws.size(); ++k) {
        saws[k].setFrequency(hz * ratios[k] * std::exp2(detunes[k] * p.detune / 12.0f));
        saws[k].setPhase(0.17f * static_cast<float>(k));
    }
    Noise noise(f.note->seed);
    Svf filterLeft, filterRight, rumble;
    rumble.setup(180.0f, 0.3f);
    Oscillator throb;
    throb.setFrequency(5.3f);
    for (long long i = 0; i < f.last; ++i) {
        if (i % kControlBlock == 0) {
            float cutoff = p.cutoff * f.rampCutoff(i);
            filterLeft.setup(cutoff, p.resonance);
            // The right filter sits 7% higher, so the two sides differ in tone.
            filterRight.setup(cutoff * 1.07f, p.resonance);
        }
        if (i == f.note->length) env.release();
        float left = 0.0f, right = 0.0f;
        for (std::size_t k = 0; k < saws.size(); ++k) {
            float s = saws[k].saw() * levels[k];
            // Even oscillators feed the left and odd ones the right: the left gets ratios 1,
            // 1.4983 and 2, the right 1, 2 and 1.
            if (k & 1) right += s; else left += s;
        }
        // Noise low-passed at 180 Hz, shared by both sides, goes in under the saws before their
        // filters.
        float center = rumble.low(noise.next()) * 2.0f;
        // throb steps every sample at 5.3 Hz, moving the level between 0.75 and 1.
        float pulse = 1.0f - 0.25f * (0.5f + 0.5f * throb.sine());
        float e = env.next() * f.rampGain(i) * f.gain * pulse * 0.4f;
        float outLeft = (filterLeft.low(left + center)) * e;
        float outRight = (filterRight.low(right + center)) * e;
        if (i >= f.first) add(out, f.note->start + i, outLeft * f.pan.left, outRight * f.pan.right);
    }
}

void renderRiser(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noiseLeft(f.note->seed), noiseRight(f.note->seed + 101u);
    Svf bandLeft, bandRight;
    Oscillator tone;
    const float length = static_cast<float>(std::max<long long>(f.note->length, 1));
    const float toneHz = midiToHz(f.note->pitch);
    for (long long i = 0; i < f.last; ++i) {
        float progress = std::min(static_cast<float>(i) / length, 1.0f);
        if (i % kControlBlock == 0) {
            // Over the note the cutoff climbs filterEnv octaves, and the tone climbs two octaves,
            // to 4 times its starting pitch.
            float cutoff = p.cutoff * f.rampCutoff(i) * std::exp2(p.filterEnv * progress);
            bandLeft.setup(cutoff, p.resonance);
            bandRight.setup(cutoff * 1.05f, p.resonance);
            tone.setFrequency(toneHz * std::exp2(2.0f * progress));
        }
        // After the note ends, the level falls linearly to 0 over 441 samples, the 0.01 s tail
        // noteSpan gives risers.
        float fadeOut = i >= f.note->length ? std::max(0.0f, 1.0f - static_cast<float>(i - f.note->length) / 441.0f) : 1.0f;
        // Squared progress keeps the start quiet: a quarter of the way in, the level is 1/16.
        float e = progress * progress * f.rampGain(i) * f.gain * fadeOut;
        // The amount of tone comes from the patch's sustain field.
        float t = tone.sine() * 0.15f * p.sustain;
        float left = (bandLeft.band(noiseLeft.next()) + t) * e;
        float right = (bandRight.band(noiseRight.next()) + t) * e;
        if (i >= f.first) add(out, f.note->start + i, left * f.pan.left, right * f.pan.right);
    }
}

void renderSwell(const Patch& p, const NoteFrame& f, StereoBuffer& out) {
    Noise noiseLeft(f.note->seed), noiseRight(f.note->seed + 57u);
    Metal metal(p.pitch);
    Svf highLeft, highRight;
    highLeft.setup(p.cutoff, 0.2f);
    highRight.setup(p.cutoff, 0.2f);
    const float length = static_cast<float>(std::max<long long>(f.note->length, 1));
    for (long long i = 0; i < f.last; ++i) {
        float progress = std::min(static_cast<float>(i) / length, 1.0f);
        // Fades over 220 samples after the note, so about the last half of its 441-sample tail is
        // silent; cubed progress builds later than the riser's square.
        float fadeOut = i >= f.note->length ? std::max(0.0f, 1.0f - static_cast<float>(i - f.note->length) / 220.0f) : 1.0f;
        float e = progress * progress * progress * f.rampGain(i) * f.gain * fadeOut;
        float m = metal.next() * 0.3f;
        float left = highLeft.high(noiseLeft.next() * 0.7f + m) * e;
        float right = highRight.high(noiseRight.next() * 0.7f + m) * e;
        if (i >= f.first) add(out, f.note->start + i, left * f.pan.left, right * f.pan.right);
    }
}

}  // namespace

// One-shots last the longer of note and tail, held instruments the note plus the tail. A kick with
// decay 0.3 has a 14553-sample tail, so a 2000-sample kick note lasts 14553 samples. A pad with
// release 1.0 lasts its length plus 48510.
long long noteSpan(const Patch& patch, const NoteEvent& note) {
    long long tail = static_cast<long long>(tailSeconds(patch) * kSampleRate);
    if (isOneShot(patch.instrument)) return std::max(note.length, tail);
    return note.length + tail;
}

long long renderNote(const Patch& patch, const NoteEvent& note, StereoBuffer& out) {
    long long span = noteSpan(patch, note);
    NoteFrame frame = frameFor(patch, note, span, out);
    // A note wholly outside the buffer renders nothing and reports its own start.
    if (frame.last <= frame.first) return note.start;
    switch (patch.instrument) {
        case Instrument::Kick: renderKick(patch, frame, out); break;
        case Instrument::Snare: renderSnare(patch, frame, out); break;
        case Instrument::Hat: renderHat(patch, frame, out); break;
        case Instrument::Crash: renderCrash(patch, frame, out); break;
        case Instrument::Impact: renderImpact(patch, frame, out); break;
        case Instrument::Sub: renderSub(patch, frame, out); break;
        case Instrument::Reese: renderReese(patch, frame, out); break;
        case Instrument::Pad: renderPad(patch, frame, out); break;
        case Instrument::Lead: renderLead(patch, frame, out); break;
        case Instrument::Pluck: renderPluck(patch, frame, out); break;
        case Instrument::Bell: renderBell(patch, frame, out); break;
        case Instrument::Drone: renderDrone(patch, frame, out); break;
        case Instrument::Riser: renderRiser(patch, frame, out); break;
        case Instrument::Swell: renderSwell(patch, frame, out); break;
    }
    // The buffer index one past the last sample written.
    return note.start + frame.last;
}

}  // namespace music
