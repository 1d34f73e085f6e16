// The score of "trelmassa", the music of the show. Everything a person
// changes to change the music is here: the sections and their tempo, the
// sound of each track, the chords, the patterns and where they play.
//
// Form (seconds): the bombers approach 0-26, over the map 26-40, the bombing
// 40-74, the aftermath 74-86, the pictures 86-112.7, the bursts 112.7-126.7,
// the blood 126.7-161.7, the white veil 161.7-175. Each section's tempo
// follows from its length and its number of bars.
#include "score.h"

namespace music {
namespace {

// Lists the eight sections in playing order. Each section lasts from its start to the next row's
// start, and the last one lasts to score.end, which makeScore sets to 175 s. The tempos in the
// comments equal bars × 4 × 60 divided by that length: approach is 9 × 240 / 26 s = 83.1 bpm and
// blood is 25 × 240 / 35 s = 171.4 bpm. Moving one start therefore changes the tempo of the
// section before it as well as its own, while changing a bar count alters only its own row.
std::vector<Section> sections() {
    // Clips name these rows through .section and count their bars from each row's start. Every
    // clip in clips() ends at or before its section's bar count here: blood's last clips end at
    // bar 25 of 25 and map's riser at bar 10 of 10. Lowering a count here means checking that
    // section's clips. Bombing and blood sit at 0 dB and veil is the quietest at -7.
    return {
        // name        start  bars  level dB
        {"approach",    0.0,   9,   -3.0f},   //  83.1 bpm: pads, the engines' drone, a distant pulse
        {"map",        26.0,  10,   -4.5f},   // 171.4 bpm in half time: the lift
        {"bombing",    40.0,  24,    0.0f},   // 169.4 bpm: drum and bass
        {"aftermath",  74.0,   4,   -3.0f},   //  80.0 bpm: smoke settles
        {"pictures",   86.0,   8,   -6.0f},   //  71.9 bpm: tender keys
        {"bursts",    112.7,   8,   -1.5f},   // 137.1 bpm: broken beat and plucks
        {"blood",     126.7,  25,    0.0f},   // 171.4 bpm: the red, the heaviest
        {"veil",      161.7,   4,   -7.0f},   //  72.2 bpm: the closing swell
    };
}

// Pairs each track name with its sound, written with C++20 designated initializers. The
// designators have to follow the order in which the sound's fields are declared, or the code does
// not compile, and a field left out keeps its declared default. One instrument can serve several
// tracks: kick, pulse and tom are all Instrument::Kick, told apart by pitch, pitchDrop, decay and
// click. Likewise hat, openhat and shaker all use Instrument::Hat with different cutoff, decay and
// pan.
std::vector<Track> tracks() {
    using I = Instrument;
    // Clips select these tracks by name, so renaming a row means renaming its uses in clips() and,
    // for kick, makeScore's duckSource. Levels run from -20 dB (darkpad) to +3 dB (hat). Only
    // lead, arp, keys and bell set a delaySend, and reverbSend reaches its highest value, 0.6, on
    // choir and bell.
    return {
        // Drums.
        {"kick", {.instrument = I::Kick, .gainDb = -4.5f, .decay = 0.42f, .drive = 0.8f, .pitch = 48.0f, .pitchDrop = 5.0f,
                  .click = 0.3f}},
        {"pulse", {.instrument = I::Kick, .gainDb = -9.0f, .decay = 0.9f, .pitch = 40.0f, .pitchDrop = 1.8f, .click = 0.0f,
                   .reverbSend = 0.35f}},
        {"snare", {.instrument = I::Snare, .gainDb = -3.0f, .decay = 0.22f, .cutoff = 2400.0f, .drive = 0.5f, .pitch = 190.0f,
                   .reverbSend = 0.22f}},
        {"hat", {.instrument = I::Hat, .gainDb = 3.0f, .pan = 0.25f, .attack = 0.0005f, .decay = 0.05f, .cutoff = 8000.0f,
                 .pitch = 330.0f}},
        {"openhat", {.instrument = I::Hat, .gainDb = -4.0f, .pan = -0.2f, .attack = 0.001f, .decay = 0.32f,
                     .cutoff = 7500.0f, .pitch = 330.0f, .reverbSend = 0.1f}},
        {"shaker", {.instrument = I::Hat, .gainDb = -6.0f, .pan = 0.4f, .attack = 0.012f, .decay = 0.07f, .cutoff = 5500.0f,
                    .pitch = 400.0f, .reverbSend = 0.15f}},
        {"tom", {.instrument = I::Kick, .gainDb = -6.0f, .pan = -0.3f, .decay = 0.35f, .pitch = 105.0f, .pitchDrop = 1.8f,
                 .click = 0.12f, .reverbSend = 0.3f}},
        {"crash", {.instrument = I::Crash, .gainDb = -6.0f, .decay = 2.4f, .cutoff = 4500.0f, .pitch = 330.0f,
                   .reverbSend = 0.3f}},
        // Bass.
        {"sub", {.instrument = I::Sub, .gainDb = -8.0f, .attack = 0.008f, .decay = 0.4f, .sustain = 0.9f, .release = 0.12f,
                 .drive = 0.25f, .duck = 0.55f}},
        {"reese", {.instrument = I::Reese, .gainDb = -5.5f, .width = 0.45f, .attack = 0.004f, .decay = 0.5f, .sustain = 0.85f,
                   .release = 0.08f, .cutoff = 520.0f, .resonance = 0.35f, .filterEnv = 1.6f, .filterDecay = 0.14f,
                   .detune = 0.28f, .voices = 4, .drive = 0.6f, .duck = 0.5f}},
        // Chords and colour.
        {"pad", {.instrument = I::Pad, .gainDb = -17.0f, .width = 0.8f, .attack = 1.6f, .decay = 1.0f, .sustain = 1.0f,
                 .release = 2.6f, .cutoff = 1500.0f, .resonance = 0.15f, .detune = 0.2f, .voices = 4, .vibrato = 0.1f,
                 .reverbSend = 0.45f, .duck = 0.35f}},
        {"darkpad", {.instrument = I::Pad, .gainDb = -20.0f, .width = 0.7f, .attack = 0.6f, .decay = 1.0f, .sustain = 1.0f,
                     .release = 1.2f, .cutoff = 750.0f, .resonance = 0.25f, .detune = 0.25f, .voices = 4,
                     .reverbSend = 0.35f, .duck = 0.6f}},
        {"lift", {.instrument = I::Pad, .gainDb = -17.0f, .width = 0.9f, .attack = 0.8f, .decay = 1.0f, .sustain = 1.0f,
                  .release = 0.12f, .cutoff = 1500.0f, .resonance = 0.3f, .detune = 0.25f, .voices = 4, .reverbSend = 0.2f}},
        {"choir", {.instrument = I::Pad, .gainDb = -19.0f, .width = 1.0f, .attack = 0.9f, .decay = 1.0f, .sustain = 1.0f,
                   .release = 1.8f, .cutoff = 2600.0f, .resonance = 0.45f, .detune = 0.12f, .voices = 4, .vibrato = 0.6f,
                   .reverbSend = 0.6f, .duck = 0.3f}},
        {"drone", {.instrument = I::Drone, .gainDb = -1.0f, .attack = 5.0f, .decay = 1.0f, .sustain = 1.0f, .release = 4.0f,
                   .cutoff = 380.0f, .resonance = 0.2f, .detune = 0.18f, .reverbSend = 0.2f}},
        // Melody.
        {"lead", {.instrument = I::Lead, .gainDb = -11.0f, .attack = 0.015f, .decay = 0.6f, .sustain = 0.75f, .release = 0.25f,
                  .cutoff = 2100.0f, .resonance = 0.3f, .filterEnv = 1.4f, .filterDecay = 0.3f, .detune = 0.09f,
                  .drive = 0.25f, .vibrato = 0.25f, .reverbSend = 0.3f, .delaySend = 0.3f}},
        {"arp", {.instrument = I::Pluck, .gainDb = -4.0f, .pan = 0.15f, .attack = 0.002f, .decay = 0.25f, .sustain = 0.25f,
                 .release = 0.08f, .cutoff = 550.0f, .resonance = 0.35f, .filterEnv = 3.2f, .filterDecay = 0.11f,
                 .detune = 0.07f, .reverbSend = 0.2f, .delaySend = 0.35f}},
        {"keys", {.instrument = I::Bell, .gainDb = -11.0f, .attack = 0.003f, .decay = 2.6f, .filterDecay = 0.6f,
                  .fmRatio = 1.0f, .fmIndex = 1.7f, .reverbSend = 0.45f, .delaySend = 0.12f}},
        {"bell", {.instrument = I::Bell, .gainDb = -10.0f, .pan = -0.15f, .attack = 0.002f, .decay = 4.0f,
                  .filterDecay = 0.9f, .fmRatio = 3.5f, .fmIndex = 2.2f, .reverbSend = 0.6f, .delaySend = 0.25f}},
        // Effects.
        {"riser", {.instrument = I::Riser, .gainDb = -10.0f, .sustain = 1.0f, .cutoff = 300.0f, .resonance = 0.6f,
                   .filterEnv = 5.0f, .reverbSend = 0.4f}},
        {"impact", {.instrument = I::Impact, .gainDb = -9.0f, .decay = 2.8f, .cutoff = 900.0f, .drive = 0.4f, .pitch = 52.0f,
                    .pitchDrop = 2.5f, .reverbSend = 0.5f}},
        {"swell", {.instrument = I::Swell, .gainDb = -10.0f, .cutoff = 3000.0f, .pitch = 330.0f, .reverbSend = 0.3f}},
    };
}

// Names each chord and spells it as pitch names joined by '+', each with its octave, using '#' for
// sharp and 'b' for flat (G#3, Bb2). Rows hold four to six notes; CE sets E2 under the notes of C,
// and Abig doubles A major up to A4. Patterns call a chord with '@' and its name as written here.
// So 'A' and 'Abig' are separate rows, and a renamed chord needs each '@' use renamed too.
std::vector<Chord> chords() {
    // The '@' uses in patterns() name Am9, Am, Fmaj7, Dm9, Esus4, E, C, CE, G, G6, Bb, Gm, A,
    // Asus2 and Abig, and each of them has a row below.
    return {
        {"Am9", "A2+E3+G3+B3+C4"},
        {"Am", "A2+E3+A3+C4"},
        {"Fmaj7", "F2+C3+E3+A3"},
        {"Dm9", "D3+F3+A3+C4+E4"},
        {"Dm", "D3+F3+A3+D4"},
        {"Esus4", "E2+B2+E3+A3"},
        {"E", "E2+B2+E3+G#3"},
        {"C", "C3+G3+C4+E4"},
        {"CE", "E2+C3+G3+C4"},
        {"G", "G2+D3+G3+B3"},
        {"G6", "G2+D3+E3+B3"},
        {"Em", "E3+G3+B3+E4"},
        {"Bb", "Bb2+F3+Bb3+D4"},
        {"Gm", "G2+D3+G3+Bb3"},
        {"A", "A2+E3+A3+C#4"},
        {"Asus2", "A2+E3+B3+E4"},
        {"Abig", "A2+E3+A3+C#4+E4+A4"},
    };
}

// Each pattern is a name, a number that agrees with its steps per bar, and the steps. heartbeat's
// 16 characters make one bar at 16, and approach_bell's 64 tokens make eight bars at 8.
// approach_pads' eight tokens make eight bars at 1, the same eight bars as its clip over bars 1 to
// 9. Drum rows use one character per step and note rows one space-separated token per step. '|'
// only marks a bar line: halftime_kick's 33 characters hold 32 steps.
std::vector<Pattern> patterns() {
    // One pattern can serve many clips, so editing it changes every place it plays. downbeat, a
    // single hit on the first of 16 steps, sounds on impact, crash and snare, and snare_roll
    // closes both map and bombing. dnb_openhat, broken_toms, riser_bar, riser_fill, one and
    // veil_pads each appear in two or more sections or tracks. halftime_kick and dnb_kick hold the
    // same steps but are separate rows, so changing one leaves the other as it is.
    return {
        // --- approach ---
        {"drone_a", 1, "A1"},
        {"approach_pads", 1, "@Am9 - @Fmaj7 - @Dm9 - @Esus4 -"},
        {"heartbeat", 16, "x..o............"},
        {"tick", 16, "..o...o...o...o."},
        {"approach_bell", 8, "E5 . . . . . . . | . . . . C5 . . . | . . . . . . . . | B4 . . . . . A4 . "
                             "| . . . . . . . . | . . . . . . . . | E5 . . . D5 . . . | . . . . . . . ."},
        {"one", 1, "A4"},
        {"riser_bar", 16, "A3 - - - - - - - - - - - - - . ."},
        {"two_bars", 1, "A4 -"},

        // --- map: half-time lift ---
        {"halftime_kick", 16, "X.........X.....|X.........X..x.."},
        {"halftime_snare", 16, "........X.......|........X......o"},
        {"offbeat_hats", 16, "..x...x...x...x.|..x...x...x.x.x."},
        {"map_sub", 8, "A1 - - - - - - - | . . . . A1 - - - | F1 - - - - - - - | . . . . F1 - - - "
                       "| C2 - - - - - - - | . . . . C2 - - - | G1 - - - - - - - | . . . . G1 - B1 -"},
        {"map_pads", 1, "@Am - @Fmaj7 - @C - @G -"},
        {"map_arp", 8, "A3 C4 E4 A4 E4 C4 A3 E3 | A3 C4 E4 B4 E4 C4 A3 E3 | F3 A3 C4 F4 C4 A3 F3 C3 | F3 A3 C4 E4 C4 A3 F3 C3 "
                       "| C4 E4 G4 C5 G4 E4 C4 G3 | C4 E4 G4 D5 G4 E4 C4 G3 | G3 B3 D4 G4 D4 B3 G3 D3 | G3 B3 D4 A4 D4 B3 G3 D3"},
        {"build_pads", 4, "@Esus4 - - - | @E - - ."},
        {"build_sub", 4, "E1 - - - | E1 - E1 ."},
        {"snare_roll", 16, "x.x.x.x.x.x.x.x.|xxxxxxxxxxxxxx.."},
        {"build_kick", 16, "X...X...X...X...|X.X.X.X.X.X.X..."},
        {"riser_fill", 16, "A3 - - - - - - - - - - - - - - - | - - - - - - - - - - - - - - . ."},

        // --- bombing: drum and bass ---
        {"dnb_kick", 16, "X.........X.....|X.........X..x.."},
        {"dnb_snare", 16, "....X..o....X...|.o..X.......X.o."},
        {"dnb_hats", 16, "x.x.x.xox.x.x.xo|x.x.x.xox.x.xox."},
        {"dnb_shaker", 16, "xoxoxoxoxoxoxoxo"},
        {"dnb_openhat", 16, "..............x.|......x.......x."},
        {"bomb_reese", 16, "A1 - - - - - . A1 . . A1 - C2 - - - | A1 - - - - - . . G1 - - . G1 - A1 - "
                           "| F1 - - - - - . F1 . . F1 - A1 - - - | E1 - - - - - . . E1 - - . G#1 - B1 -"},
        {"bomb_pads", 1, "@Am9 - @Fmaj7 @E"},
        {"bomb_lead", 16, "E5! - - - - - D5 - C5 - - - B4 - A4 - | C5 - - - - - - - - - - - . . . . "
                          "| A4 - - - - - G4 - F4 - - - E4 - - - | G#4 - - - - - - - B4! - - - - - - - "
                          "| E5! - - - - - D5 - C5 - - - B4 - C5 - | D5 - - - - - - - E5 - - - - - - - "
                          "| F5! - - - E5 - - - D5 - - - C5 - - - | B4 - - - - - - - G#4 - - - - - - -"},
        {"breakdown_kick", 16, "X...............|X.......X...X..."},
        {"downbeat", 16, "x..............."},

        // --- aftermath ---
        {"after_pads", 1, "@Fmaj7 - @Esus4 @E"},
        {"after_sub", 1, "F1 - E1 -"},
        {"after_bell", 8, "A5 . . . E5 . . . | . . . . . . . . | B4 . . . E5 . . . | G#4 . . . B4 . . ."},
        {"fade_drone", 1, "A1 - - -"},

        // --- pictures: tender ---
        {"pictures_keys", 8, "F3 C4 E4 A4 C5 A4 E4 C4 | E3 G3 C4 E4 G4 E4 C4 G3 | D3 A3 C4 F4 A4 F4 C4 A3 | A2 E3 B3 C4 E4 C4 B3 E3"},
        {"pictures_pads", 1, "@Fmaj7 @CE @Dm9 @Am9"},
        {"pictures_sub", 1, "F1 E1 D1 A1"},
        {"pictures_melody", 8, "A5 - - - G5 - E5 - | G5 - - - - - . . | F5 - - - E5 - D5 - | E5 - - - - - - -"},
        {"soft_heart", 16, "x..o............|x..o............"},

        // --- bursts: broken beat ---
        {"broken_kick", 16, "X..x..X...X..x..|X..x..X.....X..."},
        {"broken_snare", 16, "....X..o....X...|....X..o....X.oo"},
        {"broken_toms", 16, "..........x..x.x|.........x..x.x."},
        {"broken_hats", 16, "xoxoxoxoxoxoxoxo"},
        {"bursts_arp", 16, "A3 C4 E4 A4 C4 E4 A4 C5 E4 A4 C5 E5 A4 C5 E5 A5 | C4 E4 G4 C5 E4 G4 C5 E5 G4 C5 E5 G5 C5 E5 G5 C6 "
                           "| G3 B3 D4 G4 B3 D4 G4 B4 D4 G4 B4 D5 G4 B4 D5 G5 | F3 A3 C4 F4 A3 C4 F4 A4 C4 F4 A4 C5 F4 A4 C5 F5"},
        {"bursts_sub", 8, ". . A1 . . . A1 . | . . C2 . . . C2 . | . . G1 . . . G1 . | . . F1 . . . F1 ."},
        {"bursts_pads", 1, "@Am @C @G @Fmaj7"},
        {"fill_kick", 16, "X..x..X.X......."},
        {"fill_snare", 16, "....X..o.xxxxx.."},
        {"fill_toms", 16, "..x..x..x.x.x..."},
        {"fill_hats", 16, "xoxoxoxoxoxo...."},
        {"fill_arp", 16, "F3 A3 C4 F4 A3 C4 F4 A4 C4 F4 A4 C5 . . . ."},
        {"fill_sub", 8, ". . F1 . . . . ."},
        {"burst_hits", 16, "X...............|................|X.......X.......|................"},

        // --- blood ---
        {"blood_kick", 16, "X.........X.....|X.....X...X..x.."},
        {"blood_snare", 16, "....X..o....X..o|.o..X..o....X.oo"},
        {"blood_hats", 16, "xoxoXoxoxoxoXoxo"},
        {"blood_reese", 16, "A1 - - - - - . A1 . . A1 - Bb1 - - - | Bb1 - - - - - . . Bb1 - - . C2 - Bb1 - "
                            "| G1 - - - - - . G1 . . G1 - Bb1 - - - | A1 - - - - - . . E1 - - . G1 - A1 -"},
        {"blood_pads", 1, "@Am @Bb @Gm @A"},
        {"blood_lead", 16, "A5! - - - - - G5 - F5 - - - E5 - D5 - | E5 - - - - - - - Bb4 - - - - - - - "
                           "| D5 - - - - - C5 - Bb4 - - - A4 - G4 - | A4! - - - - - - - C#5 - - - E5 - - - "
                           "| A5! - - - - - G5 - F5 - - - E5 - F5 - | G5 - - - - - - - Bb5 - - - - - - - "
                           "| A5! - - - G5 - - - F5 - - - E5 - - - | C#5 - - - - - - - E5 - - - - - - -"},
        {"blood_choir", 1, "@A @Bb @Gm @A"},

        // --- veil ---
        {"veil_pads", 1, "@Fmaj7 @G6 @Asus2 @Abig"},
        {"veil_bell", 8, "C5 E5 A5 C6 A5 E5 C5 A4 | D5 G5 B5 D6 B5 G5 D5 B4 | E5 A5 B5 E6 B5 A5 E5 B4 | E5 A5 C#6 E6 A6 - - -"},
        {"veil_sub", 1, "F1 G1 A1 A1"},
        {"long_swell", 1, "A4 - -"},
    };
}

// Where each pattern plays. Bars count from 0 within their section; a clip
// covers bars [fromBar, toBar).
std::vector<Clip> clips() {
    // Binds a track, a pattern and a section over a bar range by name, with optional gain and
    // cutoff start and end values and a transpose. The designators follow the field order track,
    // pattern, section, fromBar, toBar, transpose, gainFrom, gainTo, cutoffFrom, cutoffTo; another
    // order does not compile, and fields left out keep the Clip type's defaults. A clip can outrun
    // its pattern: drone_a is one bar under a nine-bar clip. The second bombing lead clip, bars 16
    // to 22 with transpose 12, spans six of bomb_lead's eight bars.
    return {
        // --- approach (9 bars): the engines draw near over a held A ---
        {.track = "drone", .pattern = "drone_a", .section = "approach", .fromBar = 0, .toBar = 9, .gainFrom = 0.35f,
         .gainTo = 1.0f, .cutoffFrom = 0.6f, .cutoffTo = 1.8f},
        {.track = "pad", .pattern = "approach_pads", .section = "approach", .fromBar = 1, .toBar = 9, .gainFrom = 0.55f,
         .gainTo = 1.0f, .cutoffFrom = 0.45f, .cutoffTo = 1.0f},
        {.track = "pulse", .pattern = "heartbeat", .section = "approach", .fromBar = 1, .toBar = 9, .gainFrom = 0.5f,
         .gainTo = 1.0f},
        {.track = "shaker", .pattern = "tick", .section = "approach", .fromBar = 5, .toBar = 9, .gainFrom = 0.4f,
         .gainTo = 0.9f},
        {.track = "bell", .pattern = "approach_bell", .section = "approach", .fromBar = 1, .toBar = 9},
        {.track = "swell", .pattern = "one", .section = "approach", .fromBar = 8, .toBar = 9},

        // --- map (10 bars): the lift ---
        {.track = "impact", .pattern = "downbeat", .section = "map", .fromBar = 0, .toBar = 1, .gainFrom = 0.6f, .gainTo = 0.6f},
        {.track = "crash", .pattern = "downbeat", .section = "map", .fromBar = 0, .toBar = 1},
        {.track = "drone", .pattern = "drone_a", .section = "map", .fromBar = 0, .toBar = 8, .gainFrom = 0.8f,
         .gainTo = 0.5f, .cutoffFrom = 1.8f, .cutoffTo = 2.5f},
        {.track = "kick", .pattern = "halftime_kick", .section = "map", .fromBar = 0, .toBar = 8},
        {.track = "snare", .pattern = "halftime_snare", .section = "map", .fromBar = 0, .toBar = 8},
        {.track = "hat", .pattern = "offbeat_hats", .section = "map", .fromBar = 2, .toBar = 8},
        {.track = "sub", .pattern = "map_sub", .section = "map", .fromBar = 0, .toBar = 8},
        {.track = "pad", .pattern = "map_pads", .section = "map", .fromBar = 0, .toBar = 8, .cutoffFrom = 1.0f,
         .cutoffTo = 1.6f},
        {.track = "arp", .pattern = "map_arp", .section = "map", .fromBar = 0, .toBar = 8, .gainFrom = 0.7f, .gainTo = 1.0f,
         .cutoffFrom = 0.8f, .cutoffTo = 1.5f},
        {.track = "lift", .pattern = "build_pads", .section = "map", .fromBar = 8, .toBar = 10, .cutoffFrom = 1.2f,
         .cutoffTo = 2.5f},
        {.track = "sub", .pattern = "build_sub", .section = "map", .fromBar = 8, .toBar = 10},
        {.track = "snare", .pattern = "snare_roll", .section = "map", .fromBar = 8, .toBar = 10, .gainFrom = 0.45f,
         .gainTo = 1.0f},
        {.track = "kick", .pattern = "build_kick", .section = "map", .fromBar = 8, .toBar = 10, .gainFrom = 0.7f,
         .gainTo = 1.0f},
        {.track = "riser", .pattern = "riser_fill", .section = "map", .fromBar = 8, .toBar = 10},

        // --- bombing (24 bars): drum and bass ---
        {.track = "impact", .pattern = "downbeat", .section = "bombing", .fromBar = 0, .toBar = 1},
        {.track = "crash", .pattern = "downbeat", .section = "bombing", .fromBar = 0, .toBar = 1},
        {.track = "crash", .pattern = "downbeat", .section = "bombing", .fromBar = 8, .toBar = 9},
        {.track = "crash", .pattern = "downbeat", .section = "bombing", .fromBar = 16, .toBar = 17},
        {.track = "kick", .pattern = "dnb_kick", .section = "bombing", .fromBar = 0, .toBar = 22},
        {.track = "snare", .pattern = "dnb_snare", .section = "bombing", .fromBar = 0, .toBar = 22},
        {.track = "hat", .pattern = "dnb_hats", .section = "bombing", .fromBar = 0, .toBar = 22},
        {.track = "shaker", .pattern = "dnb_shaker", .section = "bombing", .fromBar = 8, .toBar = 22},
        {.track = "openhat", .pattern = "dnb_openhat", .section = "bombing", .fromBar = 4, .toBar = 22},
        {.track = "reese", .pattern = "bomb_reese", .section = "bombing", .fromBar = 0, .toBar = 22, .cutoffFrom = 0.8f,
         .cutoffTo = 1.5f},
        {.track = "darkpad", .pattern = "bomb_pads", .section = "bombing", .fromBar = 0, .toBar = 22},
        {.track = "drone", .pattern = "drone_a", .section = "bombing", .fromBar = 0, .toBar = 24, .gainFrom = 0.5f,
         .gainTo = 0.7f, .cutoffFrom = 2.0f, .cutoffTo = 3.0f},
        {.track = "lead", .pattern = "bomb_lead", .section = "bombing", .fromBar = 8, .toBar = 16},
        {.track = "lead", .pattern = "bomb_lead", .section = "bombing", .fromBar = 16, .toBar = 22, .transpose = 12,
         .gainFrom = 0.8f, .gainTo = 0.8f},
        {.track = "kick", .pattern = "breakdown_kick", .section = "bombing", .fromBar = 22, .toBar = 24},
        {.track = "snare", .pattern = "snare_roll", .section = "bombing", .fromBar = 22, .toBar = 24, .gainFrom = 0.5f,
         .gainTo = 1.0f},
        {.track = "riser", .pattern = "riser_fill", .section = "bombing", .fromBar = 22, .toBar = 24},
        {.track = "lift", .pattern = "build_pads", .section = "bombing", .fromBar = 22, .toBar = 24, .cutoffFrom = 1.0f,
         .cutoffTo = 2.5f},

        // --- aftermath (4 bars): the smoke settles ---
        {.track = "impact", .pattern = "downbeat", .section = "aftermath", .fromBar = 0, .toBar = 1, .gainFrom = 1.8f,
         .gainTo = 1.8f},
        {.track = "crash", .pattern = "downbeat", .section = "aftermath", .fromBar = 0, .toBar = 1},
        {.track = "pad", .pattern = "after_pads", .section = "aftermath", .fromBar = 0, .toBar = 4, .gainFrom = 1.0f,
         .gainTo = 0.7f, .cutoffFrom = 1.2f, .cutoffTo = 0.6f},
        {.track = "sub", .pattern = "after_sub", .section = "aftermath", .fromBar = 0, .toBar = 4, .gainFrom = 0.8f,
         .gainTo = 0.6f},
        {.track = "bell", .pattern = "after_bell", .section = "aftermath", .fromBar = 0, .toBar = 4},
        {.track = "drone", .pattern = "fade_drone", .section = "aftermath", .fromBar = 0, .toBar = 4, .gainFrom = 0.6f,
         .gainTo = 0.0f, .cutoffFrom = 2.0f, .cutoffTo = 0.5f},
        {.track = "swell", .pattern = "one", .section = "aftermath", .fromBar = 3, .toBar = 4, .gainFrom = 0.7f,
         .gainTo = 0.7f},

        // --- pictures (8 bars): tender ---
        {.track = "keys", .pattern = "pictures_keys", .section = "pictures", .fromBar = 0, .toBar = 8},
        {.track = "pad", .pattern = "pictures_pads", .section = "pictures", .fromBar = 0, .toBar = 8, .gainFrom = 0.6f,
         .gainTo = 0.8f, .cutoffFrom = 0.6f, .cutoffTo = 0.9f},
        {.track = "sub", .pattern = "pictures_sub", .section = "pictures", .fromBar = 4, .toBar = 8, .gainFrom = 0.6f,
         .gainTo = 0.7f},
        {.track = "bell", .pattern = "pictures_melody", .section = "pictures", .fromBar = 4, .toBar = 8, .gainFrom = 1.6f,
         .gainTo = 1.6f},
        {.track = "pulse", .pattern = "soft_heart", .section = "pictures", .fromBar = 4, .toBar = 8, .gainFrom = 0.5f,
         .gainTo = 0.7f},
        {.track = "swell", .pattern = "one", .section = "pictures", .fromBar = 7, .toBar = 8, .gainFrom = 0.8f,
         .gainTo = 0.8f},

        // --- bursts (8 bars): broken beat ---
        {.track = "impact", .pattern = "burst_hits", .section = "bursts", .fromBar = 0, .toBar = 8, .gainFrom = 0.3f,
         .gainTo = 0.3f},
        {.track = "crash", .pattern = "downbeat", .section = "bursts", .fromBar = 0, .toBar = 1},
        {.track = "kick", .pattern = "broken_kick", .section = "bursts", .fromBar = 0, .toBar = 7},
        {.track = "snare", .pattern = "broken_snare", .section = "bursts", .fromBar = 0, .toBar = 7},
        {.track = "tom", .pattern = "broken_toms", .section = "bursts", .fromBar = 0, .toBar = 7},
        {.track = "hat", .pattern = "broken_hats", .section = "bursts", .fromBar = 0, .toBar = 7},
        {.track = "arp", .pattern = "bursts_arp", .section = "bursts", .fromBar = 0, .toBar = 7, .cutoffFrom = 0.8f,
         .cutoffTo = 1.6f},
        {.track = "sub", .pattern = "bursts_sub", .section = "bursts", .fromBar = 0, .toBar = 7},
        // The last bar breaks off a moment before the blood comes down.
        {.track = "kick", .pattern = "fill_kick", .section = "bursts", .fromBar = 7, .toBar = 8},
        {.track = "snare", .pattern = "fill_snare", .section = "bursts", .fromBar = 7, .toBar = 8},
        {.track = "tom", .pattern = "fill_toms", .section = "bursts", .fromBar = 7, .toBar = 8},
        {.track = "hat", .pattern = "fill_hats", .section = "bursts", .fromBar = 7, .toBar = 8},
        {.track = "arp", .pattern = "fill_arp", .section = "bursts", .fromBar = 7, .toBar = 8, .cutoffFrom = 1.6f,
         .cutoffTo = 2.0f},
        {.track = "sub", .pattern = "fill_sub", .section = "bursts", .fromBar = 7, .toBar = 8},
        {.track = "pad", .pattern = "bursts_pads", .section = "bursts", .fromBar = 0, .toBar = 8, .gainFrom = 0.6f,
         .gainTo = 0.9f},
        {.track = "riser", .pattern = "riser_bar", .section = "bursts", .fromBar = 7, .toBar = 8},

        // --- blood (25 bars): the heaviest ---
        {.track = "impact", .pattern = "downbeat", .section = "blood", .fromBar = 0, .toBar = 1},
        {.track = "crash", .pattern = "downbeat", .section = "blood", .fromBar = 0, .toBar = 1},
        {.track = "crash", .pattern = "downbeat", .section = "blood", .fromBar = 8, .toBar = 9},
        {.track = "crash", .pattern = "downbeat", .section = "blood", .fromBar = 16, .toBar = 17},
        {.track = "kick", .pattern = "blood_kick", .section = "blood", .fromBar = 0, .toBar = 24},
        {.track = "snare", .pattern = "blood_snare", .section = "blood", .fromBar = 0, .toBar = 24},
        {.track = "hat", .pattern = "blood_hats", .section = "blood", .fromBar = 0, .toBar = 24},
        {.track = "openhat", .pattern = "dnb_openhat", .section = "blood", .fromBar = 8, .toBar = 24},
        {.track = "tom", .pattern = "broken_toms", .section = "blood", .fromBar = 16, .toBar = 24},
        {.track = "reese", .pattern = "blood_reese", .section = "blood", .fromBar = 0, .toBar = 24, .cutoffFrom = 1.0f,
         .cutoffTo = 2.2f},
        {.track = "darkpad", .pattern = "blood_pads", .section = "blood", .fromBar = 0, .toBar = 24},
        {.track = "choir", .pattern = "blood_choir", .section = "blood", .fromBar = 8, .toBar = 24, .gainFrom = 0.7f,
         .gainTo = 1.0f},
        {.track = "lead", .pattern = "blood_lead", .section = "blood", .fromBar = 8, .toBar = 24, .gainFrom = 0.9f,
         .gainTo = 1.0f},
        {.track = "snare", .pattern = "downbeat", .section = "blood", .fromBar = 24, .toBar = 25},
        {.track = "riser", .pattern = "riser_bar", .section = "blood", .fromBar = 24, .toBar = 25},

        // --- veil (4 bars): the closing swell ---
        {.track = "impact", .pattern = "downbeat", .section = "veil", .fromBar = 0, .toBar = 1, .gainFrom = 0.8f,
         .gainTo = 0.8f},
        {.track = "crash", .pattern = "downbeat", .section = "veil", .fromBar = 0, .toBar = 1},
        {.track = "pad", .pattern = "veil_pads", .section = "veil", .fromBar = 0, .toBar = 4, .gainFrom = 0.7f,
         .gainTo = 1.3f, .cutoffFrom = 1.0f, .cutoffTo = 3.0f},
        {.track = "choir", .pattern = "veil_pads", .section = "veil", .fromBar = 0, .toBar = 4, .gainFrom = 0.6f,
         .gainTo = 1.2f},
        {.track = "bell", .pattern = "veil_bell", .section = "veil", .fromBar = 0, .toBar = 4, .gainFrom = 1.2f,
         .gainTo = 1.6f},
        {.track = "sub", .pattern = "veil_sub", .section = "veil", .fromBar = 0, .toBar = 4, .gainFrom = 0.8f,
         .gainTo = 0.6f},
        {.track = "swell", .pattern = "long_swell", .section = "veil", .fromBar = 1, .toBar = 4, .gainFrom = 0.9f,
         .gainTo = 0.9f},
    };
}

// Assembles the score from the four tables plus fixed mix, effect and master values. Each field is
// set on its own, so the order of the assignments does not matter. Each call builds new vectors,
// and showScore calls it once and keeps the result.
Score makeScore() {
    Score score;
    score.sections = sections();
    // The veil runs from 161.7 s to this end, 13.3 s for 4 bars, which gives its 72.2 bpm (4 × 240
    // / 13.3); changing end changes that tempo and no other.
    score.end = 175.0;
    score.tail = 0.5;
    score.tracks = tracks();
    score.chords = chords();
    score.patterns = patterns();
    score.clips = clips();
    // Names the kick track from tracks(). The tracks that set a duck amount are sub, reese, pad,
    // darkpad and choir, and darkpad's 0.6 is the largest.
    score.duckSource = "kick";
    score.duckRelease = 0.2f;
    score.reverb = {.roomSize = 0.86f, .damping = 0.4f, .preDelay = 0.025f, .lowCut = 220.0f};
    score.reverbReturn = 1.0f;
    // 0.354 s is one beat at the bombing section's 169.4 bpm (60 / 169.4 = 0.354). At other
    // sections' tempos a beat differs, such as 0.350 s at 171.4 bpm or 0.75 s at 80 bpm.
    score.delay = {.time = 0.354f, .feedback = 0.42f, .tone = 3200.0f};
    score.delayReturn = 0.8f;
    score.fadeOut = 2.5;
    score.targetLufs = -14.0f;
    // Half a decibel below MasterSettings' default ceiling of -1.5 dBTP, while targetLufs matches
    // that struct's default of -14.
    score.ceilingDbtp = -2.0f;
    return score;
}

}  // namespace

// Returns the single Score built by makeScore on the first call. The function-local static is
// initialised exactly once, even when several threads make the first call together, and it lives
// until the program exits, so the returned reference can be kept.
const Score& showScore() {
    static const Score score = makeScore();
    return score;
}

}  // namespace music
