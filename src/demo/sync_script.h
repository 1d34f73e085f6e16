// The timed cues the music demands, read from "brenvolt.xml" and fired
// against the demo clock: at most one due cue per frame, in file order, to
// every listener in registration order. Cues never fire twice: seeking
// back does not repeat them, skipping forward fires the skipped ones one
// per frame.
//
// File: a top-level "syncs" whose "s" children each hold a "time" text
// "minutes:seconds:frames" (25 frames per second) and an "action" text.
#pragma once

#include "demo/sync_event.h"

#include <cstdint>
#include <vector>

class DemoClock;
class SyncListener;

inline constexpr const char* kSyncScriptFileName = "brenvolt.xml";

class SyncScript {
public:
    explicit SyncScript(const DemoClock& clock) : clock_(clock) {}

    // Appends the file's cues; a missing or malformed file throws
    // Serializer::Exception naming it.
    void load(const char* fileName = kSyncScriptFileName);
    void addListener(SyncListener* listener);
    // Fires the next cue if it is due at the clock's time.
    void dispatch();
    // Hands `event` to every listener in registration order.
    void notify(SyncEvent& event);

    const std::vector<SyncEvent>& events() const { return events_; }
    std::size_t next() const { return next_; }

private:
    const DemoClock& clock_;
    std::vector<SyncEvent> events_;
    std::vector<SyncListener*> listeners_;
    std::size_t next_ = 0;
};

// Milliseconds of a "minutes:seconds:frames" text ("%i" fields; fields that
// do not parse are 0), computed in 32 bits and sign-extended.
std::int64_t syncTimeOf(const char* text);
