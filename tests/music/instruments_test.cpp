// The instruments: every one sounds, stays finite, writes only where its note
// is, and renders the same samples every time.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>

#include "music/instruments.h"

namespace music {
namespace {

const Instrument kAll[] = {Instrument::Kick,  Instrument::Snare, Instrument::Hat,   Instrument::Crash,  Instrument::Sub,
                           Instrument::Reese, Instrument::Pad,   Instrument::Lead,  Instrument::Pluck,  Instrument::Bell,
                           Instrument::Drone, Instrument::Riser, Instrument::Impact, Instrument::Swell};

NoteEvent noteAt(long long start, long long length) {
    NoteEvent note;
    note.start = start;
    note.length = length;
    note.pitch = 45.0f;
    note.seed = 99;
    return note;
}

// How long a note of the default patch sounds, worked out by hand: drums
// and bells ring for 1.1 x their decay (0.3 s: 14553 samples) however short
// the note; the held instruments play the note, then 1.1 x their release
// (0.2 s: 9702 samples); the riser and the swell fade out over 0.01 s (441).
struct Span {
    Instrument instrument;
    long long shortNote; // after a note of 441 samples (10 ms)
    long long longNote;  // after a note of 22050 samples (0.5 s)
};
const Span kSpans[] = {
    {Instrument::Kick, 14553, 22050},   {Instrument::Snare, 14553, 22050}, {Instrument::Hat, 14553, 22050},
    {Instrument::Crash, 14553, 22050},  {Instrument::Impact, 14553, 22050}, {Instrument::Bell, 14553, 22050},
    {Instrument::Sub, 10143, 31752},    {Instrument::Reese, 10143, 31752}, {Instrument::Pad, 10143, 31752},
    {Instrument::Lead, 10143, 31752},   {Instrument::Pluck, 10143, 31752}, {Instrument::Drone, 10143, 31752},
    {Instrument::Riser, 882, 22491},    {Instrument::Swell, 882, 22491},
};

TEST(Instruments, NotesSoundForTheirSpan) {
    static_assert(std::size(kSpans) == std::size(kAll), "every instrument has its span");
    for (const Span& span : kSpans) {
        Patch patch{.instrument = span.instrument};
        for (const auto& [length, expected] : {std::pair{441LL, span.shortNote}, std::pair{22050LL, span.longNote}}) {
            StereoBuffer out(kSampleRate * 2);
            const NoteEvent note = noteAt(1000, length);
            EXPECT_EQ(renderNote(patch, note, out), 1000 + expected)
                << "instrument " << static_cast<int>(span.instrument) << ", note of " << length << " samples";
        }
    }
}

TEST(Instruments, EveryInstrumentSoundsWithinItsSpanAndStaysFinite) {
    for (Instrument instrument : kAll) {
        Patch patch{.instrument = instrument};
        StereoBuffer out(kSampleRate * 4);
        NoteEvent note = noteAt(kSampleRate / 2, kSampleRate / 2);
        long long end = renderNote(patch, note, out);
        EXPECT_GT(end, note.start);
        float peak = 0.0f;
        for (std::size_t i = 0; i < out.frames(); ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]));
            float v = std::max(std::fabs(out.left[i]), std::fabs(out.right[i]));
            if (static_cast<long long>(i) < note.start || static_cast<long long>(i) >= end) {
                ASSERT_EQ(v, 0.0f) << "instrument " << static_cast<int>(instrument) << " wrote outside its note at " << i;
            }
            peak = std::max(peak, v);
        }
        EXPECT_GT(peak, 0.01f) << "instrument " << static_cast<int>(instrument) << " is silent";
        EXPECT_LT(peak, 4.0f) << "instrument " << static_cast<int>(instrument);
    }
}

TEST(Instruments, NotesHangingOverTheBufferEdgesAreCutNotOverrun) {
    for (Instrument instrument : kAll) {
        Patch patch{.instrument = instrument};
        StereoBuffer whole(kSampleRate * 2);
        renderNote(patch, noteAt(0, kSampleRate / 4), whole);
        // The same note started before the buffer: the buffer shows its later part.
        StereoBuffer late(kSampleRate);
        renderNote(patch, noteAt(-1000, kSampleRate / 4), late);
        for (std::size_t i = 0; i + 1000 < late.frames(); ++i)
            ASSERT_EQ(late.left[i], whole.left[i + 1000]) << "instrument " << static_cast<int>(instrument) << " at " << i;
        // And a note running past the end writes nothing beyond it.
        StereoBuffer tiny(100);
        renderNote(patch, noteAt(50, kSampleRate), tiny);
        EXPECT_EQ(tiny.left[0], 0.0f);
    }
}

TEST(Instruments, TheSameNoteRendersTheSameSamples) {
    Patch patch{.instrument = Instrument::Snare};
    StereoBuffer first(kSampleRate), second(kSampleRate), otherSeed(kSampleRate);
    renderNote(patch, noteAt(10, 4000), first);
    renderNote(patch, noteAt(10, 4000), second);
    NoteEvent reseeded = noteAt(10, 4000);
    reseeded.seed = 100;
    renderNote(patch, reseeded, otherSeed);
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.right, second.right);
    EXPECT_NE(first.left, otherSeed.left);
}

}  // namespace
}  // namespace music
