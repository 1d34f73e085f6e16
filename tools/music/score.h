// The score of the show's music as data: the sections with their timing, the
// instruments (tracks and their patches), the patterns and the clips that
// place patterns on tracks. score.cpp holds the tables; the sequencer turns
// them into notes and audio.
#pragma once

#include <string>
#include <vector>

#include "effects.h"

namespace music {

enum class Instrument {
    Kick,     // pitch-swept sine with a click: kicks, toms, the distant pulse
    Snare,    // tone body plus band-passed noise
    Hat,      // metallic squares and noise, high-passed: closed and open hats, shakers
    Crash,    // long metallic wash, decorrelated left and right
    Sub,      // sine bass with gentle saturation
    Reese,    // detuned saws through a swept low-pass, with a sub under it
    Pad,      // unison saws through a low-pass, slow envelope
    Lead,     // saws and a square with vibrato and a filter envelope
    Pluck,    // short saw and square with a fast filter envelope
    Bell,     // two-operator FM: bells and electric keys
    Drone,    // wide detuned saws with a slow throb: the bombers' engines
    Riser,    // noise through a band-pass sweeping upwards
    Impact,   // a low boom with a noise burst
    Swell,    // a reversed noise wash that grows into the next downbeat
};

// Sound settings of a track. Each instrument reads the fields it needs.
struct Patch {
    Instrument instrument = Instrument::Pad;
    float gainDb = 0.0f;
    float pan = 0.0f;           // -1 left .. +1 right
    float width = 0.5f;         // stereo spread of unison voices, 0..1
    float attack = 0.005f;      // seconds
    float decay = 0.3f;         // seconds (to about -60 dB)
    float sustain = 0.7f;       // 0..1
    float release = 0.2f;       // seconds
    float cutoff = 2000.0f;     // Hz
    float resonance = 0.2f;     // 0..0.98
    float filterEnv = 0.0f;     // octaves of cutoff rise at the note start (Riser: octaves of sweep)
    float filterDecay = 0.2f;   // seconds
    float detune = 0.1f;        // semitones between unison voices
    int voices = 1;
    float drive = 0.0f;         // saturation amount, 0 = clean
    float pitch = 50.0f;        // Hz: the resting pitch of drums
    float pitchDrop = 4.0f;     // ratio of the start pitch of drums to their resting pitch
    float click = 0.35f;        // Kick: level of the beater click
    float vibrato = 0.0f;       // semitones
    float fmRatio = 1.0f;       // Bell: modulator to carrier frequency
    float fmIndex = 1.0f;       // Bell: modulation index at the note start
    float reverbSend = 0.0f;    // 0..1
    float delaySend = 0.0f;     // 0..1
    float duck = 0.0f;          // 0..1: how far the kick pushes this track down
};

struct Track {
    std::string name;
    Patch patch;
};

// A stretch of the show with its own tempo: `bars` bars of four beats fill the
// time from `start` to the next section's start, so every bar line falls on a
// whole sample computed from the section's start.
struct Section {
    std::string name;
    double start = 0.0;  // seconds
    int bars = 1;
    float levelDb = 0.0f;  // fader of every note that starts in the section
};

// A pattern is a row of steps, `stepsPerBar` to a bar, bars separated by '|'
// for the eye.
//  Drum tracks: one character per step: 'X' accent, 'x' hit, 'o' ghost, '.' rest.
//  Other tracks: whitespace-separated tokens: a note ("A2", "C#3", "Bb1"), a
//  chord ("A2+E3+C4", or "@Am9" for a chord of the score's chord list), '-'
//  holds the previous note, '.' rest. A token may end in '!' (accent) or '?'
//  (soft).
struct Pattern {
    std::string name;
    int stepsPerBar = 16;
    std::string steps;
};

// Places a pattern on a track for bars [fromBar, toBar) of a section, looping
// it as often as it fits. Gain and cutoff ramp linearly over the clip.
struct Clip {
    std::string track;
    std::string pattern;
    std::string section;
    int fromBar = 0;
    int toBar = 1;
    int transpose = 0;         // semitones
    float gainFrom = 1.0f;
    float gainTo = 1.0f;
    float cutoffFrom = 1.0f;   // multiplies the patch cutoff
    float cutoffTo = 1.0f;
};

// A named chord that patterns use as "@name".
struct Chord {
    std::string name;
    std::string notes;  // "A2+E3+G3"
};

struct Score {
    std::vector<Section> sections;
    double end = 0.0;          // seconds: the end of the last section, where the music stops
    double tail = 0.0;         // seconds of silence after the end
    std::vector<Track> tracks;
    std::vector<Chord> chords;
    std::vector<Pattern> patterns;
    std::vector<Clip> clips;
    std::string duckSource = "kick";  // the track whose notes drive the ducking
    float duckRelease = 0.2f;          // seconds
    ReverbSettings reverb;
    float reverbReturn = 1.0f;
    DelaySettings delay;
    float delayReturn = 1.0f;
    double fadeOut = 2.0;              // seconds of master fade that ends at `end`
    float targetLufs = -14.0f;         // integrated loudness of the master
    float ceilingDbtp = -1.5f;         // true-peak ceiling of the limiter
};

// The show's score.
const Score& showScore();

}  // namespace music
