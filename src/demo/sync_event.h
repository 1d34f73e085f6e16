// One timed cue of the sync script.
#pragma once

#include <cstdint>
#include <string>

struct SyncEvent {
    // Kinds of cue, from the action text; `screenStep` is made at run time
    // when a "NEXT" cue fires, `counted` is only counted by listeners.
    enum Type : std::int32_t {
        other = 0,
        next = 1,
        counted = 2,
        screenStep = 3,
        title = 4,
        titleOut = 5,
        end = 6,
    };

    std::int64_t time = 0;
    // Position in the script when it was added; -1 for a cue made at run time.
    std::int32_t index = -1;
    std::int32_t type = other;
    std::string action;
};

// "NEXT" 1, "TITLE" 4, "TITLE_OUT" 5, "END" 6, any other text 0.
std::int32_t syncTypeOf(const std::string& action);
