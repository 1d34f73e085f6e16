#include "demo/parts/static_screens.h"

#include "demo/sync_event.h"

void StaticScreens::onSync(SyncEvent& event)
{
    if (event.type == SyncEvent::counted) {
        ++counter;
        return;
    }
    if (event.type != SyncEvent::screenStep)
        return;
    if (fade >= 1.0f) {
        screenName = event.action;
        ++screenIndex;
        fade = 0.0f;
    }
    // An unnamed cue always steps on.
    if (event.action.empty())
        ++screenIndex;
}
