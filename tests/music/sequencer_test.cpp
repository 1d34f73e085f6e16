// Reading scores: where steps land in samples, how patterns become notes, and
// the messages a broken score gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "music/score.h"
#include "music/sequencer.h"

namespace music {
namespace {

// Two sections: 2 bars over 2 s, then 3 bars over 1.5 s.
Score smallScore() {
    Score score;
    score.sections = {{"one", 0.0, 2}, {"two", 2.0, 3}};
    score.end = 3.5;
    score.tail = 0.25;
    score.tracks = {{"kick", {.instrument = Instrument::Kick}}, {"pad", {.instrument = Instrument::Pad}}};
    score.chords = {{"Am", "A2+E3+C4"}};
    score.patterns = {
        {"beat", 4, "X.o."},
        {"line", 4, "A2 - . C#3? | @Am! - - -"},
    };
    return score;
}

TEST(Sequencer, StepsLandOnWholeSamplesWithoutDrift) {
    struct Case {
        double start, end;
        int bars, stepsPerBar;
    } cases[] = {
        {112.7, 126.7, 8, 16},
        {126.7, 161.7, 25, 16},
        {40.0, 74.0, 24, 16},
        {161.7, 175.0, 4, 8},
    };
    for (const Case& c : cases) {
        long long start = secondsToSample(c.start), end = secondsToSample(c.end);
        long long steps = static_cast<long long>(c.bars) * c.stepsPerBar;
        EXPECT_EQ(stepSample(start, end, c.bars, c.stepsPerBar, 0), start);
        EXPECT_EQ(stepSample(start, end, c.bars, c.stepsPerBar, steps), end);
        for (long long step = 0; step <= steps; ++step) {
            double exact = c.start + (c.end - c.start) * static_cast<double>(step) / static_cast<double>(steps);
            ASSERT_LE(std::fabs(static_cast<double>(stepSample(start, end, c.bars, c.stepsPerBar, step)) - exact * kSampleRate), 0.5 + 1e-6)
                << "step " << step << " of the section at " << c.start;
        }
    }
}

TEST(Sequencer, TheShowSectionsStartOnTheirTimes) {
    const Score& score = showScore();
    const double expected[] = {0.0, 26.0, 40.0, 74.0, 86.0, 112.7, 126.7, 161.7};
    ASSERT_EQ(score.sections.size(), std::size(expected));
    for (std::size_t i = 0; i < score.sections.size(); ++i)
        EXPECT_EQ(sectionStartSample(score, i), std::llround(expected[i] * kSampleRate)) << score.sections[i].name;
    EXPECT_EQ(sectionStartSample(score, score.sections.size()), 175 * kSampleRate);
    EXPECT_GT(totalFrames(score), 175 * kSampleRate);
    EXPECT_LT(totalFrames(score), 176 * kSampleRate);

    const std::vector<TrackNotes> notes = sequence(score);
    auto startsOf = [&](const std::string& name) {
        std::vector<long long> starts;
        for (const TrackNotes& track : notes)
            if (score.tracks[track.track].name == name)
                for (const NoteEvent& note : track.notes)
                    starts.push_back(note.start);
        return starts;
    };
    // The crash marks the start of every loud section and every eighth bar
    // of the two long ones: bombing has 24 bars over 34 s, blood 25 over
    // 35 s (1.4 s a bar).
    const double crashSeconds[] = {26.0, 40.0, 40.0 + 8 * 34.0 / 24, 40.0 + 16 * 34.0 / 24, 74.0, 112.7, 126.7,
        126.7 + 8 * 1.4, 126.7 + 16 * 1.4, 161.7};
    std::vector<long long> crashes;
    for (double seconds : crashSeconds)
        crashes.push_back(std::llround(seconds * kSampleRate));
    EXPECT_EQ(startsOf("crash"), crashes);
    // The quiet sections open with their own first notes: the drone at the
    // very start, the keys of the pictures at 86 s.
    const std::vector<long long> drone = startsOf("drone");
    ASSERT_FALSE(drone.empty());
    EXPECT_EQ(drone.front(), 0);
    const std::vector<long long> keys = startsOf("keys");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), std::llround(86.0 * kSampleRate));
}

TEST(Sequencer, PatternsBecomeNotesWithHoldsRestsChordsAndAccents) {
    Score score = smallScore();
    score.clips = {
        {.track = "kick", .pattern = "beat", .section = "two", .fromBar = 1, .toBar = 3},
        {.track = "pad", .pattern = "line", .section = "one", .fromBar = 0, .toBar = 2, .transpose = 12, .gainFrom = 0.5f,
         .gainTo = 1.0f},
    };
    std::vector<TrackNotes> notes = sequence(score);
    ASSERT_EQ(notes.size(), 2u);

    // Section "two": 3 bars of 0.5 s from 2.0 s; bars 1 and 2, hits on steps 0 and 2.
    const std::vector<NoteEvent>& kick = notes[0].notes;
    ASSERT_EQ(kick.size(), 4u);
    const long long expectedStarts[] = {secondsToSample(2.5), secondsToSample(2.75), secondsToSample(3.0), secondsToSample(3.25)};
    for (std::size_t i = 0; i < kick.size(); ++i) EXPECT_EQ(kick[i].start, expectedStarts[i]);
    EXPECT_FLOAT_EQ(kick[0].velocity, 1.0f);
    EXPECT_FLOAT_EQ(kick[1].velocity, 0.45f);

    // "A2 - . C#3? | @Am! - - -", one step = 0.25 s, an octave up.
    const std::vector<NoteEvent>& pad = notes[1].notes;
    ASSERT_EQ(pad.size(), 5u);
    EXPECT_EQ(pad[0].start, 0);
    EXPECT_EQ(pad[0].length, secondsToSample(0.5));  // held over one step
    EXPECT_FLOAT_EQ(pad[0].pitch, 57.0f);             // A2 + 12
    EXPECT_EQ(pad[1].start, secondsToSample(0.75));
    EXPECT_FLOAT_EQ(pad[1].pitch, 61.0f);             // C#3 + 12
    EXPECT_FLOAT_EQ(pad[1].velocity, 0.55f);
    for (std::size_t i = 2; i < 5; ++i) {             // the chord, held to the clip's end
        EXPECT_EQ(pad[i].start, secondsToSample(1.0));
        EXPECT_EQ(pad[i].length, secondsToSample(1.0));
        EXPECT_FLOAT_EQ(pad[i].velocity, 1.0f);
    }
    EXPECT_FLOAT_EQ(pad[2].pitch, 57.0f);
    EXPECT_FLOAT_EQ(pad[4].pitch, 72.0f);
    // The clip's gain ramp, sampled at each note's start and end.
    EXPECT_FLOAT_EQ(pad[0].gainStart, 0.5f);
    EXPECT_FLOAT_EQ(pad[0].gainEnd, 0.625f);
    EXPECT_FLOAT_EQ(pad[4].gainEnd, 1.0f);
}

TEST(Sequencer, BrokenScoresAreReportedByName) {
    struct Case {
        Clip clip;
        std::string extraPattern;
        std::string expected;
    } cases[] = {
        {{.track = "bass", .pattern = "beat", .section = "one"}, "", "unknown track \"bass\""},
        {{.track = "kick", .pattern = "fill", .section = "one"}, "", "unknown pattern \"fill\""},
        {{.track = "kick", .pattern = "beat", .section = "three"}, "", "unknown section \"three\""},
        {{.track = "kick", .pattern = "beat", .section = "one", .fromBar = 1, .toBar = 3}, "", "outside section \"one\""},
        {{.track = "kick", .pattern = "bad", .section = "one"}, "X.y.", "drum step 'y'"},
        {{.track = "pad", .pattern = "bad", .section = "one"}, "A2 H3", "\"H3\" is not a note"},
        {{.track = "pad", .pattern = "bad", .section = "one"}, "A2 C", "\"C\" has no octave"},
        {{.track = "pad", .pattern = "bad", .section = "one"}, "@Dm7", "unknown chord \"Dm7\""},
    };
    for (const Case& c : cases) {
        Score score = smallScore();
        score.patterns.push_back({"bad", 4, c.extraPattern});
        score.clips = {c.clip};
        try {
            sequence(score);
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const ScoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace music
