/*
 * Turns a score's clips into note events placed on whole samples and renders them into a stereo
 * mix with sends and shared effects. Each clip's pattern text is parsed into steps, by drum syntax
 * or note tokens depending on the track's instrument. Each step is placed with stepSample so bar
 * lines fall on whole samples inside its section. sequence checks the sections, then gathers notes
 * per track and sorts them by start. renderMix builds the ducking curve from the duck source's
 * note starts, renders tracks one at a time through a shared dry buffer, mixes each with its sends
 * and levels, then runs the delay and the reverb and adds their returns. Any bad name, token or
 * range throws ScoreError.
 */
#include "sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "effects.h"

namespace music {
namespace {

// One step of a parsed pattern. Rest and Hold steps carry no pitches. A Notes step carries one
// pitch per chord note, or a single 0 for drums, and its velocity comes from the accent mark.
struct Step {
    enum Kind { Rest, Hold, Notes } kind = Rest;
    std::vector<float> pitches;
    float velocity = 0.8f;
};

// Drum instruments read their pattern one character per step; every other instrument, Drone and
// Riser included, reads whitespace-separated tokens.
bool isDrum(Instrument instrument) {
    switch (instrument) {
        case Instrument::Kick:
        case Instrument::Snare:
        case Instrument::Hat:
        case Instrument::Crash:
        case Instrument::Impact:
            return true;
        default:
            return false;
    }
}

// Declared noreturn so callers such as indexByName need no return statement after a failed lookup.
[[noreturn]] void fail(const std::string& what) { throw ScoreError(what); }

// "A2", "C#3", "Bb1" -> MIDI note number.
float parseNote(const std::string& text, const std::string& pattern) {
    // MIDI numbering with C-1 as 0: the value is 12 × (octave + 1) plus the letter's semitone,
    // plus one for '#' or minus one for 'b'. "A2" gives 36 + 9 = 45, "C#3" gives 48 + 1 = 49 and
    // "Cb3" gives 47.
    static const std::map<char, int> semitones{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    std::size_t at = 0;
    // The letter is upper-cased, so "a2" reads as A2; an empty token finds no letter and fails
    // here.
    auto letter = semitones.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text.empty() ? ' ' : text[0]))));
    if (letter == semitones.end()) fail("pattern \"" + pattern + "\": \"" + text + "\" is not a note");
    int value = letter->second;
    ++at;
    if (at < text.size() && text[at] == '#') { ++value; ++at; }
    else if (at < text.size() && text[at] == 'b') { --value; ++at; }
    // A '-' before the digit gives a negative octave: "C-1" is note 0.
    bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    // Exactly one digit must close the token, so octaves run from -9 to 9, and "A10" or "A2x" are
    // rejected.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) || at + 1 != text.size())
        fail("pattern \"" + pattern + "\": \"" + text + "\" has no octave (write it like A2 or C#3)");
    int octave = text[at] - '0';
    if (negative) octave = -octave;
    return static_cast<float>(12 * (octave + 1) + value);
}

// Bar lines and spaces are skipped without producing a step, so they never shift the timing; every
// other character is one step or an error.
std::vector<Step> parseDrumSteps(const Pattern& pattern) {
    std::vector<Step> steps;
    for (char c : pattern.steps) {
        Step step;
        switch (c) {
            case 'X': step.kind = Step::Notes; step.velocity = 1.0f; break;
            case 'x': step.kind = Step::Notes; step.velocity = 0.78f; break;
            case 'o': step.kind = Step::Notes; step.velocity = 0.45f; break;
            case '.': break;
            case '|': case ' ': continue;
            default: fail("pattern \"" + pattern.name + "\": drum step '" + std::string(1, c) + "' (use X x o .)");
        }
        // Drums have no pitch of their own; one placeholder pitch makes the step produce exactly
        // one note.
        if (step.kind == Step::Notes) step.pitches.push_back(0.0f);
        steps.push_back(step);
    }
    return steps;
}

// Linear search in which the first of any duplicate names wins. A missing name throws instead of
// returning.
template <typename T>
std::size_t indexByName(const std::vector<T>& items, const std::string& name, const char* what) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return i;
    fail(std::string("unknown ") + what + " \"" + name + "\"");
}

std::vector<Step> parseToneSteps(const Score& score, const Pattern& pattern) {
    std::vector<Step> steps;
    std::istringstream words(pattern.steps);
    std::string word;
    // Tokens split on whitespace only, so a bar line must stand apart to be skipped: "A2|" reaches
    // parseNote and fails.
    while (words >> word) {
        if (word == "|") continue;
        Step step;
        if (word == ".") {
            steps.push_back(step);
            continue;
        }
        if (word == "-") {
            step.kind = Step::Hold;
            steps.push_back(step);
            continue;
        }
        step.kind = Step::Notes;
        // The accent or soft mark is stripped before the chord lookup, so "@Am9!" is an accented
        // chord. A token that is only "!" leaves an empty word, which parseNote rejects.
        if (word.back() == '!') { step.velocity = 1.0f; word.pop_back(); }
        else if (word.back() == '?') { step.velocity = 0.55f; word.pop_back(); }
        if (!word.empty() && word[0] == '@') word = score.chords[indexByName(score.chords, word.substr(1), "chord")].notes;
        std::size_t begin = 0;
        // Splits at each '+'. An empty piece, as in "A2+" or "A2++E3", reaches parseNote and
        // throws, so no chord silently loses a note.
        while (begin <= word.size()) {
            std::size_t plus = word.find('+', begin);
            std::string note = word.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin);
            step.pitches.push_back(parseNote(note, pattern.name));
            if (plus == std::string::npos) break;
            begin = plus + 1;
        }
        steps.push_back(step);
    }
    return steps;
}

// 32-bit FNV-1a over eight bytes each of the track index, the start sample and the pitch in
// sixteenths of a semitone. The same note at the same place therefore always gets the same seed,
// and a re-render is repeatable. A hash of 0 is mapped to 1, so the seed is never 0.
std::uint32_t noteSeed(std::size_t track, long long start, float pitch) {
    std::uint32_t h = 2166136261u;
    auto mix = [&h](std::uint64_t value) {
        for (int b = 0; b < 8; ++b) {
            h ^= static_cast<std::uint32_t>(value & 0xFF);
            h *= 16777619u;
            value >>= 8;
        }
    };
    mix(track);
    mix(static_cast<std::uint64_t>(start));
    mix(static_cast<std::uint64_t>(pitch * 16.0f));
    return h ? h : 1u;
}

// Reparses the pattern for every clip, since the track's instrument decides between drum and tone
// syntax.
void addClipNotes(const Score& score, const Clip& clip, std::size_t trackIndex, std::vector<NoteEvent>& notes) {
    const Track& track = score.tracks[trackIndex];
    const Pattern& pattern = score.patterns[indexByName(score.patterns, clip.pattern, "pattern")];
    const std::size_t sectionIndex = indexByName(score.sections, clip.section, "section");
    const Section& section = score.sections[sectionIndex];
    if (pattern.stepsPerBar < 1) fail("pattern \"" + pattern.name + "\": steps per bar must be at least 1");
    // The clip must be a non-empty bar range inside its section: bars 0..4 fit a 4-bar section,
    // while toBar 5 or fromBar equal to toBar throws.
    if (clip.fromBar < 0 || clip.toBar > section.bars || clip.fromBar >= clip.toBar)
        fail("clip of \"" + clip.pattern + "\" on \"" + clip.track + "\": bars " + std::to_string(clip.fromBar) + ".." +
             std::to_string(clip.toBar) + " lie outside section \"" + section.name + "\" (" +
             std::to_string(section.bars) + " bars)");
    const std::vector<Step> steps = isDrum(track.patch.instrument) ? parseDrumSteps(pattern) : parseToneSteps(score, pattern);
    if (steps.empty()) fail("pattern \"" + pattern.name + "\" has no steps");

    // Decibels to amplitude: a levelDb of -6 gives about 0.50.
    const float sectionGain = std::pow(10.0f, section.levelDb / 20.0f);
    const long long sectionStart = sectionStartSample(score, sectionIndex);
    const long long sectionEnd = sectionStartSample(score, sectionIndex + 1);
    const int n = pattern.stepsPerBar;
    // Steps are counted from the section's first bar: with 16 steps to a bar, bars 2..4 cover
    // steps 32 to 63.
    const long long firstStep = static_cast<long long>(clip.fromBar) * n;
    const long long lastStep = static_cast<long long>(clip.toBar) * n;
    auto at = [&](long long step) { return stepSample(sectionStart, sectionEnd, section.bars, n, step); };
    const long long clipStart = at(firstStep);
    // Kept at least one sample so the ramps never divide by zero.
    const long long clipLength = std::max(1LL, at(lastStep) - clipStart);
    auto ramp = [&](long long sample, float from, float to) {
        float p = static_cast<float>(sample - clipStart) / static_cast<float>(clipLength);
        p = std::clamp(p, 0.0f, 1.0f);
        return from + (to - from) * p;
    };
    // The cutoff factor changes by equal ratios, so a ramp from 1 to 4 is 2 at the clip's midpoint
    // rather than 2.5. This needs both factors positive, which is checked just below, before any
    // use.
    auto rampGeometric = [&](long long sample, float from, float to) {
        float p = std::clamp(static_cast<float>(sample - clipStart) / static_cast<float>(clipLength), 0.0f, 1.0f);
        return from * std::pow(to / from, p);
    };
    if (clip.cutoffFrom <= 0.0f || clip.cutoffTo <= 0.0f)
        fail("clip of \"" + clip.pattern + "\" on \"" + clip.track + "\": cutoff factors must be positive");

    for (long long step = firstStep; step < lastStep; ++step) {
        // The pattern loops from the clip's first step, not from the section's bar lines: a
        // 24-step pattern in 16-step bars restarts every one and a half bars.
        const Step& s = steps[static_cast<std::size_t>((step - firstStep) % static_cast<long long>(steps.size()))];
        // Hold steps are consumed by the note before them; a '-' at the start of the loop has no
        // note to extend and plays nothing.
        if (s.kind != Step::Notes) continue;
        // The note holds through the '-' steps that follow it, never past the clip
        // or the end of the pattern's loop.
        long long end = step + 1;
        while (end < lastStep) {
            auto next = static_cast<std::size_t>((end - firstStep) % static_cast<long long>(steps.size()));
            if (next == 0 || steps[next].kind != Step::Hold) break;
            ++end;
        }
        const long long start = at(step);
        const long long stop = at(end);
        // Each chord pitch becomes its own note with the same timing and velocity.
        for (float pitch : s.pitches) {
            NoteEvent note;
            note.start = start;
            note.length = std::max(1LL, stop - start);
            note.pitch = pitch + static_cast<float>(clip.transpose);
            note.velocity = s.velocity;
            // Gain and cutoff are read from the clip ramps at the note's start and stop samples;
            // the section level scales the gain only.
            note.gainStart = ramp(start, clip.gainFrom, clip.gainTo) * sectionGain;
            note.gainEnd = ramp(stop, clip.gainFrom, clip.gainTo) * sectionGain;
            note.cutoffStart = rampGeometric(start, clip.cutoffFrom, clip.cutoffTo);
            note.cutoffEnd = rampGeometric(stop, clip.cutoffFrom, clip.cutoffTo);
            // The seed uses the transposed pitch, so a transposed copy of a clip gets different
            // seeds.
            note.seed = noteSeed(trackIndex, start, note.pitch);
            notes.push_back(note);
        }
    }
}

// Adds one track's samples in [from, to) to the mix and the two send buses, after ducking, and
// measures its levels. duck must have an entry for every index below to.
void mixTrack(const Score& score, const StereoBuffer& dry, long long from, long long to, const Patch& patch,
              const std::vector<float>& duck, Mix& mix, StereoBuffer& reverbSend, StereoBuffer& delaySend,
              TrackLevel& level) {
    double sumSquares = 0.0;
    long long counted = 0;
    std::vector<double> sectionEnergy(score.sections.size(), 0.0);
    std::size_t section = 0;
    long long nextSection = sectionStartSample(score, 1);
    for (long long i = from; i < to; ++i) {
        while (section + 1 < score.sections.size() && i >= nextSection) nextSection = sectionStartSample(score, ++section + 1);
        auto k = static_cast<std::size_t>(i);
        // A duck of 1 with a full curve value silences the track; a duck of 0 ignores the curve.
        // The sends take the ducked signal.
        float gain = patch.duck > 0.0f ? 1.0f - patch.duck * duck[k] : 1.0f;
        float left = dry.left[k] * gain;
        float right = dry.right[k] * gain;
        mix.audio.left[k] += left;
        mix.audio.right[k] += right;
        reverbSend.left[k] += left * patch.reverbSend;
        reverbSend.right[k] += right * patch.reverbSend;
        delaySend.left[k] += left * patch.delaySend;
        delaySend.right[k] += right * patch.delaySend;
        float peak = std::max(std::fabs(left), std::fabs(right));
        level.peak = std::max(level.peak, peak);
        // The energy of a sample is the mean of the two channels' squares.
        const double energy = 0.5 * (static_cast<double>(left) * left + static_cast<double>(right) * right);
        sectionEnergy[section] += energy;
        // Only samples above 1e-4 (about -80 dB) count toward rms, so gaps between notes do not
        // pull it down. sectionRms below divides by the whole section length instead, silence
        // included.
        if (peak > 1e-4f) {
            sumSquares += energy;
            ++counted;
        }
    }
    level.rms = counted ? static_cast<float>(std::sqrt(sumSquares / static_cast<double>(counted))) : 0.0f;
    for (std::size_t k = 0; k < sectionEnergy.size(); ++k) {
        // Every length is positive because sequence rejects any section that does not end after it
        // starts.
        auto length = static_cast<double>(sectionStartSample(score, k + 1) - sectionStartSample(score, k));
        level.sectionRms.push_back(static_cast<float>(std::sqrt(sectionEnergy[k] / length)));
    }
}

}  // namespace

// Example: a section 100000 samples long with 4 bars of 16 steps; step 1 gives (200000 + 64) / 128
// = 1563, the rounding of 1562.5. The step after the last lands exactly on sectionEnd, so
// consecutive sections join without gaps.
long long stepSample(long long sectionStart, long long sectionEnd, int bars, int stepsPerBar, long long step) {
    const long long length = sectionEnd - sectionStart;
    const long long stepsInSection = static_cast<long long>(bars) * stepsPerBar;
    // Rounded to the nearest sample: start + step * length / steps.
    return sectionStart + (2 * step * length + stepsInSection) / (2 * stepsInSection);
}

long long sectionStartSample(const Score& score, std::size_t index) {
    // Past the last section, the score's end takes the place of the next start.
    if (index >= score.sections.size()) return secondsToSample(score.end);
    return secondsToSample(score.sections[index].start);
}

double sectionTempo(const Score& score, std::size_t index) {
    double length = static_cast<double>(sectionStartSample(score, index + 1) - sectionStartSample(score, index)) / kSampleRate;
    // Four beats to a bar: 8 bars over 16 seconds give 60 × 32 / 16 = 120 beats per minute.
    return 60.0 * 4.0 * score.sections[index].bars / length;
}

long long totalFrames(const Score& score) { return secondsToSample(score.end + score.tail); }

// Checks every section before placing any note: each needs a bar and must start strictly before
// the next one, or before the score's end for the last.
std::vector<TrackNotes> sequence(const Score& score) {
    for (std::size_t i = 0; i < score.sections.size(); ++i) {
        if (score.sections[i].bars < 1) fail("section \"" + score.sections[i].name + "\" needs at least one bar");
        if (sectionStartSample(score, i + 1) <= sectionStartSample(score, i))
            fail("section \"" + score.sections[i].name + "\" ends before it starts");
    }
    // One entry per track, in track order, even for tracks that no clip uses.
    std::vector<TrackNotes> result(score.tracks.size());
    for (std::size_t t = 0; t < score.tracks.size(); ++t) result[t].track = t;
    for (const Clip& clip : score.clips) {
        std::size_t track = indexByName(score.tracks, clip.track, "track");
        addClipNotes(score, clip, track, result[track].notes);
    }
    // The stable sort keeps notes with equal starts in clip order and chord order.
    for (TrackNotes& track : result)
        std::stable_sort(track.notes.begin(), track.notes.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return result;
}

// Renders one track at a time into a shared dry buffer, mixes it, then clears the span it used so
// the next track starts from silence.
Mix renderMix(const Score& score) {
    const auto frames = static_cast<std::size_t>(totalFrames(score));
    const std::vector<TrackNotes> notes = sequence(score);

    // Every track whose name matches duckSource contributes its note starts as triggers, before
    // any audio is rendered.
    std::vector<long long> triggers;
    for (const TrackNotes& track : notes)
        if (score.tracks[track.track].name == score.duckSource)
            for (const NoteEvent& note : track.notes) triggers.push_back(note.start);
    const std::vector<float> duck = duckingCurve(triggers, frames, score.duckRelease);

    Mix mix{StereoBuffer(frames), {}};
    StereoBuffer reverbSend(frames), delaySend(frames), dry(frames);
    for (const TrackNotes& track : notes) {
        const Patch& patch = score.tracks[track.track].patch;
        // sectionRms starts as one zero per section, so a track without notes still reports a full
        // list.
        TrackLevel level{score.tracks[track.track].name, 0.0f, 0.0f, std::vector<float>(score.sections.size(), 0.0f)};
        if (!track.notes.empty()) {
            // Notes are sorted, so the first one starts earliest. The span ends at the latest
            // sample any renderNote call returns, clamped to the buffer.
            long long from = std::max(0LL, track.notes.front().start);
            long long to = from;
            for (const NoteEvent& note : track.notes) to = std::max(to, renderNote(patch, note, dry));
            to = std::min<long long>(to, static_cast<long long>(frames));
            // Cleared because mixTrack appends one value per section.
            level.sectionRms.clear();
            mixTrack(score, dry, from, to, patch, duck, mix, reverbSend, delaySend, level);
            // Only [from, to) is cleared, the span this track's notes reported writing.
            std::fill(dry.left.begin() + from, dry.left.begin() + to, 0.0f);
            std::fill(dry.right.begin() + from, dry.right.begin() + to, 0.0f);
        }
        mix.levels.push_back(level);
    }

    const StereoBuffer delayed = pingPongDelay(delaySend, score.delay);
    // The delay's repeats also feed the reverb, so echoes sit in the same room.
    for (std::size_t i = 0; i < frames; ++i) {
        reverbSend.left[i] += delayed.left[i] * 0.5f;
        reverbSend.right[i] += delayed.right[i] * 0.5f;
    }
    // The reverb hears both the direct sends and half of the delay's output; the delay receives
    // nothing from the reverb.
    const StereoBuffer wet = reverb(reverbSend, score.reverb);
    for (std::size_t i = 0; i < frames; ++i) {
        // Both effect outputs are added on top of the dry mix, each scaled by its own return
        // level.
        mix.audio.left[i] += wet.left[i] * score.reverbReturn + delayed.left[i] * score.delayReturn;
        mix.audio.right[i] += wet.right[i] * score.reverbReturn + delayed.right[i] * score.delayReturn;
    }
    return mix;
}

}  // namespace music
