// Receives the cues of the sync script as they fall due.
#pragma once

struct SyncEvent;

class SyncListener {
public:
    virtual ~SyncListener() = default;
    virtual void onSync(SyncEvent& event) = 0;
};
