#include "demo/sync_script.h"

#include "app/debug_log.h"
#include "demo/demo_clock.h"
#include "demo/sync_listener.h"
#include "serializer/serializer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct SyncTime {
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    std::int32_t milliseconds = 0;
};

// One field as "%i" reads it (white space, a sign, a number in C's notation:
// 0x hexadecimal, 0 octal), but a number beyond the int range is clamped
// to it instead of being undefined. False, with nothing read, when there is
// no number.
bool scanField(const char*& text, int& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text)
        return false;
    out = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    text = end;
    return true;
}

// "minutes:seconds:frames"; fields that do not parse, and those after them,
// stay 0.
SyncTime parseSyncTime(const char* text)
{
    SyncTime time;
    for (int* field : {&time.minutes, &time.seconds, &time.frames}) {
        if (field != &time.minutes) {
            if (*text != ':')
                break;
            ++text;
        }
        if (!scanField(text, *field))
            break;
    }
    // 32-bit arithmetic that wraps like the machine's, not undefined overflow.
    const std::uint32_t ms = static_cast<std::uint32_t>(time.minutes) * 60000u
        + static_cast<std::uint32_t>(time.seconds) * 1000u + static_cast<std::uint32_t>(time.frames) * 40u;
    time.milliseconds = static_cast<std::int32_t>(ms);
    return time;
}

} // namespace

std::int64_t syncTimeOf(const char* text)
{
    return parseSyncTime(text).milliseconds;
}

void SyncScript::load(const char* fileName)
{
    Serializer::DocumentFileReader reader(fileName);
    Serializer::ElementReader* syncs = reader.child("syncs");
    if (syncs == nullptr)
        throw Serializer::Exception("no \"syncs\" element", fileName);

    while (Serializer::ElementReader* cue = syncs->nextChild()) {
        if (cue->name() != "s")
            continue;
        std::string timeText;
        std::string action;
        while (Serializer::ElementReader* field = cue->nextChild()) {
            if (field->name() == "time")
                timeText = field->text();
            else if (field->name() == "action")
                action = field->text();
        }
        const SyncTime time = parseSyncTime(timeText.c_str());
        debugLog("%i:%i:%i -> t:%i\n", time.minutes, time.seconds, time.frames, time.milliseconds);

        SyncEvent event;
        event.time = time.milliseconds;
        event.index = static_cast<std::int32_t>(events_.size());
        event.type = syncTypeOf(action);
        event.action = std::move(action);
        events_.push_back(std::move(event));
    }
}

void SyncScript::addListener(SyncListener* listener)
{
    listeners_.push_back(listener);
}

void SyncScript::dispatch()
{
    if (next_ >= events_.size())
        return;
    // Both times are compared as their signed low 32 bits.
    const auto due = static_cast<std::int32_t>(events_[next_].time);
    const auto now = static_cast<std::int32_t>(static_cast<std::uint64_t>(clock_.time) & 0xFFFFFFFFu);
    if (due > now)
        return;
    SyncEvent event = events_[next_];
    debugLog("syncTime: %i time:%i\n", due, now);
    notify(event);
    ++next_;
}

void SyncScript::notify(SyncEvent& event)
{
    // By index: a listener may add listeners while it is told.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->onSync(event);
}
