/*
 * Turns a cue's action text into its SyncEvent type by exact, case-sensitive comparison; any
 * unlisted text gives other.
 */
#include "demo/sync_event.h"

std::int32_t syncTypeOf(const std::string& action)
{
    if (action == "NEXT")
        return SyncEvent::next;
    if (action == "TITLE")
        return SyncEvent::title;
    if (action == "TITLE_OUT")
        return SyncEvent::titleOut;
    if (action == "END")
        return SyncEvent::end;
    return SyncEvent::other;
}
